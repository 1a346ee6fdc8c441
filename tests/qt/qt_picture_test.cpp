// The picture painted by the Qt window and exported by the toolkit, and the
// window rendered to a PNG without a display.
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <filesystem>

#include "checker/lumet_window.h"
#include "frontends/qt/qt_picture.h"
#include "qt_test_support.h"
#include "query/kavro_window.h"
#include "shared/toolkit/picture_export.h"
#include "window_views.h"

namespace lyrd {
namespace {

using checker::lumetWindowSpec;
using query::kavroWindowSpec;

using qttest::LiveWindow;
using qttest::pixel;
using qttest::QtFixture;

const QColor kWhite(255, 255, 255);

std::filesystem::path outputDir(const char* sub) {
  std::filesystem::path dir = std::filesystem::path(LYRD_BINARY_DIR) / "test-output" / sub;
  std::filesystem::create_directories(dir);
  return dir;
}

DisplayList sampleFigure() {
  DisplayList d;
  d.setForeColour(0);
  d.line(20, 30, 120, 30, 12);    // red, horizontal
  d.line(60, 40, 60, 140, 9);     // light blue, vertical
  d.circle(200, 100, 20, 2);      // green outline
  d.setTextPosition(250, 105);
  d.print("Fe1 1");
  return d;
}

TEST_F(QtFixture, TheWindowPaintsALineInItsColourOnTheWhitePicture) {
  LiveWindow w(lumetWindowSpec());
  w.form.show("Picture1");
  DisplayList& d = w.form.picture("Picture1");
  d = sampleFigure();
  w.form.pictureChanged("Picture1");
  QImage img = w.window.widget("Picture1")->grab().toImage();
  for (int x : {20, 70, 120}) EXPECT_EQ(pixel(img, x, 30), QColor(255, 0, 0)) << x;
  EXPECT_EQ(pixel(img, 60, 90), QColor(0, 0, 255));
  EXPECT_EQ(pixel(img, 70, 31), kWhite);
  EXPECT_EQ(pixel(img, 200, 100), kWhite) << "circles are outlines";
  EXPECT_EQ(pixel(img, 220, 100), QColor(0, 128, 0));
  EXPECT_EQ(pixel(img, 300, 250), kWhite) << "the background is white";
}

TEST_F(QtFixture, APictureChangeRepaintsAndAClearEmptiesIt) {
  LiveWindow w(lumetWindowSpec());
  w.form.show("Picture1");
  QWidget* pic = w.window.widget("Picture1");
  EXPECT_EQ(pixel(pic->grab().toImage(), 50, 50), kWhite);
  w.form.picture("Picture1").line(10, 50, 90, 50, 4);
  w.form.pictureChanged("Picture1");
  EXPECT_EQ(pixel(pic->grab().toImage(), 50, 50), QColor(128, 0, 0));
  w.form.picture("Picture1").clear();
  w.form.pictureChanged("Picture1");
  EXPECT_EQ(pixel(pic->grab().toImage(), 50, 50), kWhite);
}

// True when a pixel within `slack` of (x, y) has the colour.
bool near(const QImage& img, int x, int y, int slack, const QColor& colour) {
  for (int dy = -slack; dy <= slack; ++dy)
    for (int dx = -slack; dx <= slack; ++dx)
      if (img.rect().contains(x + dx, y + dy) && pixel(img, x + dx, y + dy) == colour) return true;
  return false;
}

TEST_F(QtFixture, QtAndTheExportedPngPaintTheSameLinesAndCircles) {
  DisplayList d;
  d.line(5, 70, 95, 70, 12);  // horizontal
  d.line(8, 5, 8, 60, 1);     // vertical
  d.line(20, 5, 95, 55, 4);   // diagonal
  d.circle(50, 40, 15, 2);
  QImage qt(100, 80, QImage::Format_RGB32);
  qt.fill(Qt::white);
  {
    QPainter p(&qt);
    paintDisplayList(p, d, QFont(), qt.size());
  }
  // The PNG is read back by Qt's own decoder.
  std::string error;
  std::filesystem::path file = outputDir("qt") / "same.png";
  ASSERT_TRUE(savePicturePng(d, 100, 80, file.string(), error)) << error;
  QImage png(QString::fromStdString(file.string()));
  ASSERT_FALSE(png.isNull());
  ASSERT_EQ(png.size(), qt.size());
  struct Probe {
    int x, y, slack;
    QColor colour;
  };
  std::vector<Probe> probes;
  for (int x = 5; x <= 95; x += 5) probes.push_back({x, 70, 0, QColor(255, 0, 0)});
  for (int y = 5; y <= 60; y += 5) probes.push_back({8, y, 0, QColor(0, 0, 128)});
  for (int x = 20; x <= 95; x += 3) probes.push_back({x, 5 + (x - 20) * 50 / 75, 1, QColor(128, 0, 0)});
  for (QPoint p : {QPoint(65, 40), QPoint(35, 40), QPoint(50, 25), QPoint(50, 55)})
    probes.push_back({p.x(), p.y(), 0, QColor(0, 128, 0)});
  for (const Probe& p : probes) {
    EXPECT_TRUE(near(qt, p.x, p.y, p.slack, p.colour)) << "Qt at " << p.x << "," << p.y;
    EXPECT_TRUE(near(png, p.x, p.y, p.slack, p.colour)) << "PNG at " << p.x << "," << p.y;
  }
  // Away from the drawing both stay white; circles are outlines in both.
  for (const QImage* img : {&qt, &png}) {
    EXPECT_EQ(pixel(*img, 50, 40), kWhite);
    EXPECT_EQ(pixel(*img, 90, 20), kWhite);
  }
}

// Paints the display list on a white image of the size given.
QImage painted(const DisplayList& d, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  paintDisplayList(p, d, QFont(), size);
  return img;
}

TEST_F(QtFixture, ShapesFarBeyondThePicturePaintOnlyTheirPartInsideWhereTheyBelong) {
  const double big = 4294967296.0;  // 2^32: a whole-pixel int would wrap round to 0
  DisplayList d;
  d.line(10, 10, 10 + big, 10 + big, 4);  // the diagonal from (10, 10) on, through (90, 90)
  d.line(-big, 70, big, 70, 1);           // a row across the whole picture
  d.line(50 + big, 5, 50 + big, 95, 2);   // a column far to the right: nothing to paint
  d.circle(60, 1e8 + 30, 1e8, 12);        // radius 1e8: its top passes through (60, 30)
  d.circle(50, 50, 1e12, 5);              // holds the whole picture: nothing to paint
  d.setTextPosition(big + 20, 20);
  d.print("far");
  const QImage img = painted(d, QSize(100, 100));
  for (int k = 12; k < 100; k += 7) EXPECT_TRUE(near(img, k, k, 0, QColor(128, 0, 0))) << "diagonal at " << k;
  for (int x = 0; x < 100; x += 9) EXPECT_TRUE(near(img, x, 70, 0, QColor(0, 0, 128))) << "row at " << x;
  EXPECT_TRUE(near(img, 60, 30, 1, QColor(255, 0, 0))) << "top of the huge circle";
  EXPECT_TRUE(near(img, 30, 30, 1, QColor(255, 0, 0)));
  // Nothing where a wrapped coordinate would have put it: no column at x 50,
  // no diagonal before (10, 10) or ending at (10, 10), no text near x 20.
  for (int y = 2; y < 98; ++y) {
    if (y == 70 || y == 50 || std::abs(y - 30) <= 1) continue;
    EXPECT_EQ(pixel(img, 50, y), kWhite) << "column at y " << y;
  }
  for (int k = 0; k < 9; ++k) EXPECT_EQ(pixel(img, k, k), kWhite) << k;
  for (int y = 18; y < 40; ++y)
    for (int x = 18; x < 40; ++x)
      if (y != x && std::abs(y - 30) > 1) {
        EXPECT_EQ(pixel(img, x, y), kWhite) << x << "," << y;
      }
}

TEST_F(QtFixture, TheExportedSvgIsValidAndDrawsTheLineInItsColour) {
  DisplayList d = sampleFigure();
  std::string svg = pictureSvg(d, 320, 200);
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.defaultSize(), QSize(320, 200));
  QImage img(320, 200, QImage::Format_RGB32);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    renderer.render(&p);
  }
  EXPECT_EQ(pixel(img, 5, 5), kWhite) << "white background";
  // An antialiased one-pixel line at y 30 falls on rows 29 and 30.
  QColor a = pixel(img, 70, 29), b = pixel(img, 70, 30);
  EXPECT_TRUE(a.red() > 200 || b.red() > 200);
  EXPECT_LT(std::min(a.green(), b.green()), 160);
}

TEST_F(QtFixture, RenderingAWindowGivesItsWholeSizeAndItsState) {
  Form form(lumetWindowSpec());
  std::filesystem::path file = outputDir("qt") / "lumet.png";
  std::string error;
  ASSERT_TRUE(renderFormToPng(form, file.string(), error)) << error;
  QImage before(QString::fromStdString(file.string()));
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(before.size(), QSize(11970 / 15, 8685 / 15));
  // A point of Picture1 that nothing visible at start covers, in the image
  // (border 4, caption 26).
  const TwipRect& pic = form.control("Picture1").decl.geometry;
  const int left = 4 + pic.left / 15, top = 26 + pic.top / 15, half = pic.height / 30;
  EXPECT_NE(pixel(before, left + 60, top + half + 10), kWhite) << "the hidden picture does not show";
  form.show("Picture1");
  form.picture("Picture1").line(0, half, 400, half, 12);
  QImage after = renderFormImage(form);
  EXPECT_EQ(pixel(after, left + 60, top + half + 10), kWhite);
  EXPECT_EQ(pixel(after, left + 60, top + half), QColor(255, 0, 0));
}

TEST_F(QtFixture, RenderingToAnUnwritablePathFailsWithAMessage) {
  Form form(kavroWindowSpec());
  std::string error;
  EXPECT_FALSE(renderFormToPng(form, (outputDir("qt") / "missing" / "k.png").string(), error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// Each view of both windows with sample contents, saved for a look at the
// layout (test-output/screenshots); every view must render.
void fillSamples(Form& f) {
  for (const Control& c : f.controls()) {
    const std::string& n = c.decl.name;
    switch (c.decl.kind) {
      case ControlKind::ListBox:
      case ControlKind::FileListBox:
        f.listClear(n);
        for (int i = 1; i <= 12; ++i) f.listAdd(n, n + " line " + std::to_string(i) + "  CR903235  Fe2O3");
        break;
      case ControlKind::TextBox:
      case ControlKind::MultiLineTextBox:
        if (c.text.empty()) f.setText(n, n + " text");
        break;
      default: break;
    }
  }
}

TEST_F(QtFixture, EveryViewOfBothWindowsRenders) {
  std::filesystem::path dir = outputDir("screenshots");
  struct W {
    const char* name;
    FormSpec (*make)();
    std::vector<testviews::View> (*views)();
  };
  for (const W& win : {W{"kavro", kavroWindowSpec, testviews::kavroViews}, W{"lumet9", lumetWindowSpec, testviews::lumetViews}}) {
    for (const testviews::View& view : win.views()) {
      Form f(win.make());
      for (const Control& c : f.controls()) f.hide(c.decl.name);
      for (const std::string& n : view.controls) f.show(n);
      fillSamples(f);
      if (f.has("Picture1")) {
        f.picture("Picture1") = sampleFigure();
      }
      std::string error;
      std::filesystem::path file = dir / (std::string(win.name) + "_" + view.name + ".png");
      ASSERT_TRUE(renderFormToPng(f, file.string(), error)) << error;
      EXPECT_FALSE(QImage(QString::fromStdString(file.string())).isNull()) << file;
    }
  }
}

}  // namespace
}  // namespace lyrd
