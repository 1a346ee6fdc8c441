// The structure figure in the Qt window: FIG and Table 2 clicked in the
// window paint the atoms in their element colours; dragging and the wheel on
// the picture turn and scale it; the picture's menu saves it.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <numbers>

#include "checker/figure/ellipsoid_drawing.h"
#include "checker/figure/figure_labels.h"
#include "checker/figure/figure_panel.h"
#include "checker/lumet_window.h"
#include "frontends/qt/qt_fonts.h"
#include "frontends/qt/qt_picture.h"
#include "shared/toolkit/picture_export.h"
#include "qt_test_support.h"

namespace lyrd {
namespace {

using checker::Atom;
using checker::CrystalModel;
using checker::FigurePanel;
using checker::FigureState;
using checker::TextBox;
using checker::labelTextWidth;
using checker::textBoxAt;
using checker::int16;
using checker::lumetWindowSpec;
using checker::Neighbour;

using qttest::LiveWindow;
using qttest::pixel;
using qttest::QtFixture;

class NoPrompts : public Platform {
 public:
  PromptResult promptResult(const PromptRequest& r) override { return {r.defaultAnswer, false}; }
  std::string clipboardText() override { return {}; }
  void clearClipboard() override {}
  std::string dateText() override { return "2026/12/20"; }
  std::string timeText() override { return "10:00:00"; }
};

const ElementDataTable& elements() {
  static const ElementDataTable table = [] {
    ElementDataTable t;
    std::string error;
    if (!t.load(std::string(LYRD_DATA_DIR) + "/ATMDAT2.txt", error)) ADD_FAILURE() << error;
    return t;
  }();
  return table;
}

// Cubic ZnS-like cell of 5.4 A as the figure needs it: a P at the cell
// centre with four O at the corners of a tetrahedron, bonded to it.
CrystalModel tetrahedron() {
  CrystalModel m;
  m.noAtom = m.noAtomAsy = 5;
  auto put = [&m](int n, const char* el, int elem, float x, float y, float z, float r) {
    Atom& a = m.atom(n);
    a.labelEl = el;
    a.labelNum = std::to_string(n);
    a.atomElem = static_cast<int16>(elem);
    a.orth.x = x;
    a.orth.y = y;
    a.orth.z = z;
    a.atomRadius = r;
    a.repFlag = "R";
    a.repAtom = static_cast<int16>(n);
  };
  put(1, "P", 15, 2.7f, 2.7f, 2.7f, 1.4f);
  put(2, "O", 8, 3.6f, 3.6f, 3.6f, 1.4f);
  put(3, "O", 8, 1.8f, 1.8f, 3.6f, 1.4f);
  put(4, "O", 8, 1.8f, 3.6f, 1.8f, 1.4f);
  put(5, "O", 8, 3.6f, 1.8f, 1.8f, 1.4f);
  for (int j = 2; j <= 5; ++j) {
    Neighbour n;
    n.atom = static_cast<int16>(j);
    n.dist = 1.559f;
    n.code = 'B';
    m.nb[1].push_back(n);
    n.atom = 1;
    m.nb[static_cast<std::size_t>(j)].push_back(n);
  }
  for (std::size_t k = 0; k < 8; ++k) {
    m.corners[k].x = (k & 4) ? 5.4f : 0;
    m.corners[k].y = (k & 2) ? 5.4f : 0;
    m.corners[k].z = (k & 1) ? 5.4f : 0;
  }
  m.cornersSet = true;
  m.centre.x = m.centre.y = m.centre.z = 2.7f;
  return m;
}

// True when a pixel within `slack` of (x, y) has the colour.
bool near(const QImage& img, int x, int y, int slack, const QColor& colour) {
  for (int dy = -slack; dy <= slack; ++dy)
    for (int dx = -slack; dx <= slack; ++dx)
      if (img.rect().contains(x + dx, y + dy) && pixel(img, x + dx, y + dy) == colour) return true;
  return false;
}

struct FigureWindow {
  FigureWindow() : panel(w.form, platform, files, elements()) {
    panel.attach();
    panel.runFinished(model, "");
    w.form.show("Command9");
  }
  void chooseCrystal() {
    QTest::mouseClick(w.get<QPushButton>("Command9"), Qt::LeftButton);
    auto* list = w.get<QListWidget>("List4");
    ASSERT_GT(list->count(), 0);
    QRect item = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QApplication::processEvents();
  }
  QImage image() { return w.window.widget("Picture1")->grab().toImage(); }

  CrystalModel model = tetrahedron();
  LiveWindow w{lumetWindowSpec()};
  NoPrompts platform;
  TextFiles files;
  FigurePanel panel;
};

TEST_F(QtFixture, FigPaintsTheAtomsInTheirElementColours) {
  FigureWindow f;
  f.chooseCrystal();
  ASSERT_EQ(f.w.form.control("Picture1").picture.ops().empty(), false);
  EXPECT_TRUE(f.w.window.widget("Picture1")->isVisible());
  QImage img = f.image();
  // 24 pixels an angstrom; circles of 24 x 1.4 / 4 = 8.4 pixels.
  const QColor cyan = qtColour(3), lightRed = qtColour(12);
  EXPECT_TRUE(near(img, 240 + 8, 200, 1, cyan)) << "P at the centre";
  // O2 at (+0.9, +0.9) A from the centre: (261.6, 221.6).
  EXPECT_TRUE(near(img, 262 + 8, 222, 1, lightRed));
  EXPECT_TRUE(near(img, 262 - 8, 222, 1, lightRed));
  EXPECT_FALSE(near(img, 262, 222, 0, lightRed)) << "circles are outlines";
  // Corner (0 0 0) of the cell edges in black.
  EXPECT_TRUE(near(img, 240 - 65, 200 - 65, 1, QColor(0, 0, 0)));
  std::filesystem::path dir = std::filesystem::path(LYRD_BINARY_DIR) / "test-output" / "figure";
  std::filesystem::create_directories(dir);
  img.save(QString::fromStdString((dir / "qt_crystal.png").string()));
}

TEST_F(QtFixture, TheEllipsoidCheckBoxPaintsTheEllipsoidWhereItsProjectionLies) {
  // P at the centre with a U of principal values 0.09, 0.04 and 0.01 Å²
  // along x, y and z (its bonds run along the diagonals of the picture).
  FigureWindow f;
  for (int n = 1; n <= f.model.noAtom; ++n) f.model.atom(n).iAsym = static_cast<int16>(n);
  f.model.adpCart.assign(6, std::nullopt);
  f.model.adpCart[1] = checker::SymMat3{0.09, 0.04, 0.01, 0, 0, 0};
  f.panel.runFinished(f.model, "");
  f.chooseCrystal();
  QTest::mouseClick(f.w.get<QCheckBox>("Check3"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(f.panel.state().ellipsoids);
  const QImage img = f.image();
  // At 24 pixels an ångström: the outline's semi-axes k sqrt(u) along x and
  // y; the sections through z seen edge on, as the two axes.
  const double k = checker::kHalfProbabilityScale * 24, a = k * 0.3, b = k * 0.2;
  auto distance = [&](double x, double y) {
    double best = 1e300;
    for (int i = 0; i < 4000; ++i) {
      const double t = 2 * std::numbers::pi * i / 4000;
      const double u = a * std::cos(t), v = b * std::sin(t);
      best = std::min(best, std::hypot(240 + u - x, 200 + v - y));  // the outline
      best = std::min(best, std::hypot(240 + u - x, 200 - y));      // the long axis
      best = std::min(best, std::hypot(240 - x, 200 + v - y));      // the short one
    }
    return best;
  };
  const QColor cyan = qtColour(3);
  int drawn = 0, stray = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (pixel(img, x, y) == cyan) {
        ++drawn;
        if (distance(x, y) > 1.0) ++stray;
      }
  EXPECT_GT(drawn, 50);
  EXPECT_EQ(stray, 0) << "cyan pixels off P's ellipsoid";
  for (int i = 0; i < 360; ++i) {
    const double t = 2 * std::numbers::pi * i / 360;
    const double u = a * std::cos(t), v = b * std::sin(t);
    const int x = static_cast<int>(std::lround(240 + u)), y = static_cast<int>(std::lround(200 + v));
    EXPECT_TRUE(near(img, x, y, 1, cyan)) << "outline at " << x << ", " << y;
  }
  std::filesystem::path dir = std::filesystem::path(LYRD_BINARY_DIR) / "test-output" / "figure";
  std::filesystem::create_directories(dir);
  img.save(QString::fromStdString((dir / "qt_ellipsoid.png").string()));
}

TEST_F(QtFixture, DraggingAndTheWheelOnThePictureTurnAndScaleTheFigure) {
  FigureWindow f;
  f.chooseCrystal();
  QWidget* pic = f.w.window.widget("Picture1");
  const float x0 = f.panel.state().xW[2];
  QPointF from(100, 100), to(120, 100);
  QMouseEvent press(QEvent::MouseButtonPress, from, pic->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(pic, &press);
  QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pic, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, pic->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(pic, &release);
  EXPECT_NE(f.panel.state().xW[2], x0) << "turned about y by the drag of 20 pixels";
  EXPECT_EQ(f.panel.state().yW[2], f.panel.state().y0W[2]) << "no turn about x";

  QWheelEvent wheel(QPointF(50, 50), pic->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pic, &wheel);
  EXPECT_EQ(f.panel.state().scale, 1.25f);
  EXPECT_EQ(f.w.form.text("Text2"), "Crystal Structure : Scale = 1.25");
}

TEST_F(QtFixture, ThePicturesMenuSavesItAsPngOrSvg) {
  FigureWindow f;
  f.chooseCrystal();
  auto* pic = qobject_cast<PictureWidget*>(f.w.window.widget("Picture1"));
  ASSERT_NE(pic, nullptr);
  std::unique_ptr<QMenu> menu(pic->createSaveMenu(nullptr));
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Save as PNG...", "Save as SVG..."}));
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "lyrd_figure_qt_save";
  std::filesystem::create_directories(dir);
  for (const char* name : {"fig.png", "fig.svg"}) {
    std::string error;
    EXPECT_TRUE(pic->saveTo(QString::fromStdString((dir / name).string()), error)) << error;
    EXPECT_GT(std::filesystem::file_size(dir / name), 100u) << name;
  }
  std::filesystem::remove_all(dir);
}

// Answers prompts from a queue, then with their defaults.
class QueuedAnswers : public Platform {
 public:
  std::deque<std::string> answers;
  PromptResult promptResult(const PromptRequest& r) override {
    if (answers.empty()) return {r.defaultAnswer, false};
    std::string a = answers.front();
    answers.pop_front();
    return {a, false};
  }
  std::string clipboardText() override { return {}; }
  void clearClipboard() override {}
  std::string dateText() override { return "2026/12/20"; }
  std::string timeText() override { return "10:00:00"; }
};

// The display list without its texts: Qt's fonts and the export's bitmap
// font differ, the shapes must not.
DisplayList shapesOf(const DisplayList& picture) {
  DisplayList shapes;
  for (const DrawOp& op : picture.ops()) {
    if (op.kind == DrawOp::Kind::Line) shapes.line(op.x1, op.y1, op.x2, op.y2, op.colour);
    if (op.kind == DrawOp::Kind::Circle) shapes.circle(op.x1, op.y1, op.radius, op.colour);
  }
  return shapes;
}

// The count of pixels of `a` that are not white and have no pixel of their
// colour within `slack` in `b`, the picture's one-pixel frame left out.
int unmatched(const QImage& a, const QImage& b, int slack) {
  int count = 0;
  for (int y = 1; y + 1 < a.height(); ++y)
    for (int x = 1; x + 1 < a.width(); ++x) {
      QColor c = pixel(a, x, y);
      if (c != QColor(255, 255, 255) && !near(b, x, y, slack, c)) ++count;
    }
  return count;
}

TEST_F(QtFixture, AFigureAtTheLargestScalePaintsItsLinesWhereTheExportDrawsThem) {
  // A bond to an atom 150 A away: at scale 1000000 its far end lies beyond
  // 2^31 pixels, where a whole-pixel coordinate would wrap round and the line
  // would be painted in another direction.
  QueuedAnswers platform;
  TextFiles files;
  LiveWindow w{lumetWindowSpec()};
  FigurePanel panel(w.form, platform, files, elements());
  panel.attach();
  CrystalModel model = tetrahedron();
  model.noAtom = model.noAtomAsy = 6;
  Atom& far = model.atom(6);
  far = model.atom(2);
  far.labelNum = "6";
  far.orth.x = 150;
  far.orth.y = -40;
  far.orth.z = 90;
  far.repAtom = 6;
  Neighbour bond;
  bond.atom = 6;
  bond.dist = 177.0f;
  bond.code = 'B';
  model.nb[1].push_back(bond);
  panel.runFinished(model, "");
  w.form.show("Command9");
  QTest::mouseClick(w.get<QPushButton>("Command9"), Qt::LeftButton);
  auto* list = w.get<QListWidget>("List4");
  ASSERT_GT(list->count(), 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  platform.answers = {"1000000"};
  QTest::mouseClick(w.get<QPushButton>("Command2"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(panel.state().scale, 1000000.0f);

  const DisplayList& picture = w.form.control("Picture1").picture;
  double farthest = 0;
  for (const DrawOp& op : picture.ops())
    if (op.kind == DrawOp::Kind::Line) farthest = std::max({farthest, std::fabs(op.x2), std::fabs(op.y2)});
  ASSERT_GT(farthest, 2147483648.0) << "the figure reaches beyond the range of whole pixels";

  // The window's painting of the shapes against the export's rasterizer.
  QWidget* widget = w.window.widget("Picture1");
  const DisplayList shapes = shapesOf(picture);
  QImage qt(widget->size(), QImage::Format_RGB32);
  qt.fill(Qt::white);
  {
    QPainter p(&qt);
    paintDisplayList(p, shapes, QFont(), widget->size());
  }
  RgbImage raster = rasterizePicture(shapes, qt.width(), qt.height());
  QImage png(raster.pixels.data(), raster.width, raster.height, raster.width * 3, QImage::Format_RGB888);
  int drawn = 0;
  for (int y = 1; y + 1 < qt.height(); ++y)
    for (int x = 1; x + 1 < qt.width(); ++x) drawn += pixel(qt, x, y) != QColor(255, 255, 255);
  EXPECT_GT(drawn, 100) << "the bonds from the centre cross the picture";
  EXPECT_EQ(unmatched(qt, png, 2), 0) << "Qt painted where the export draws nothing";
  EXPECT_EQ(unmatched(png, qt, 2), 0) << "the export drew where Qt paints nothing";
}


// A click of the mouse on an atom's pixel picks it; with Shift a second
// gives the distance, as the typed form does.
TEST_F(QtFixture, AMouseClickOnAnAtomPicksItAndShiftMeasures) {
  FigureWindow f;
  f.chooseCrystal();
  QWidget* picture = f.w.window.widget("Picture1");
  const FigureState& s = f.panel.state();
  auto pixelOf = [&s](int j) {
    return QPoint(static_cast<int>(std::lround(s.xPix[static_cast<std::size_t>(j)])),
                  static_cast<int>(std::lround(s.yPix[static_cast<std::size_t>(j)])));
  };
  QTest::mouseClick(picture, Qt::LeftButton, {}, pixelOf(1));
  QApplication::processEvents();
  EXPECT_EQ(f.w.form.text("Text5"), "P1(1)  x 0  y 0  z 0");
  EXPECT_EQ(f.w.get<QLineEdit>("Text5")->text().toStdString(), "P1(1)  x 0  y 0  z 0");
  QTest::mouseClick(picture, Qt::LeftButton, Qt::ShiftModifier, pixelOf(2));
  QApplication::processEvents();
  EXPECT_EQ(f.w.form.text("Text5"), "Distance P1(1)-O2(2) = 1.559 A");
  // A drag is no click: it turns the figure and picks nothing.
  const std::vector<int> before = s.picks;
  QTest::mousePress(picture, Qt::LeftButton, {}, pixelOf(3));
  QMouseEvent move(QEvent::MouseMove, QPointF(pixelOf(3) + QPoint(20, 0)), picture->mapToGlobal(QPointF(pixelOf(3) + QPoint(20, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(picture, &move);
  QTest::mouseRelease(picture, Qt::LeftButton, {}, pixelOf(3) + QPoint(20, 0));
  QApplication::processEvents();
  EXPECT_EQ(s.picks, before);
}

// Labels placed by their measured boxes hold the texts as the window paints
// them: no painted label is wider or taller than the box it was given.
TEST_F(QtFixture, TheLabelBoxesHoldTheTextsAsPainted) {
  const QFont font = qtFont(lumetWindowSpec().defaultFont);
  const QFontMetrics metrics(font);
  for (int ch = 32; ch < 127; ++ch) {
    const std::string one(1, static_cast<char>(ch));
    EXPECT_LE(metrics.horizontalAdvance(QChar(ch)), labelTextWidth(one)) << one;
  }
  for (const char* text : {"C1", "H11A", "O12'", "Cl1 1192", "W1000 32000", "C12A(123)", "Gd1", "MMMMMMMM", "WWWW"}) {
    const TextBox box = textBoxAt(0, 0, text);
    EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(text)), box.width) << text;
    EXPECT_LE(metrics.height(), box.height) << text;
  }
}

}  // namespace
}  // namespace lyrd
