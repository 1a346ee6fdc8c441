/*
 * Runs a form either as a live window or as a picture made off screen. Both paths need a
 * QApplication first and then build a FormWindow over the form. runQtWindow also passes the form
 * as the live one, so the user's actions reach the model, while renderFormImage passes nullptr,
 * grabs the widgets once and paints a frame around them. renderFormToPng adds the file and the
 * error text to that picture.
 */
#include "frontends/qt/qt_front_end.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <memory>

#include "frontends/qt/qt_fonts.h"
#include "frontends/qt/qt_form_window.h"
#include "frontends/qt/qt_platform.h"

namespace lyrd {

void setUpQtApplication(QApplication& app) {
  // The factory returns null for a style it doesn't know; the application then keeps its style and
  // palette, and only the font is set.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
    app.setStyle(style);
    app.setPalette(style->standardPalette());
  }
  app.setFont(qtFont(FontSpec{"MS PGothic", 9.75, false}));
}

QApplication& ensureQtApplication() {
  // A QApplication that already exists is returned as it is, without its style or font being set
  // here.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  // Kept for the life of the process: Qt needs its arguments to outlive it.
  static int argc = 3;
  static char arg0[] = "lyrd";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  // The strings are writable arrays because QApplication takes a char** and may remove the
  // arguments it recognises, lowering argc as well.
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  setUpQtApplication(*app);
  return *app;
}

int runQtWindow(int argc, char** argv, const ProgramFactory& factory) {
  QApplication app(argc, argv);
  setUpQtApplication(app);
  QtPlatform platform;
  std::unique_ptr<Program> program = factory(platform);
  Form& form = program->form();
  // Locals are destroyed in reverse order, so the window goes before the program that owns its
  // form, and both go before the platform and the application.
  FormWindow window(form, &form);
  platform.setWindow(&window);
  QObject::connect(&window, &FormWindow::formEnded, &app, [] { QCoreApplication::exit(0); });
  window.show();
  // The start-up runs once the event loop is up, so the window is painted
  // behind its first prompts.
  QTimer::singleShot(0, &window, [&form] {
    form.open();
    // A start-up that closes the form must end the loop, and exit() has an effect only while the
    // loop is running.
    if (form.closed()) QCoreApplication::exit(0);
  });
  return app.exec();
}

QImage renderFormImage(const Form& form) {
  ensureQtApplication();
  FormWindow window(form, nullptr);
  // Must be set before show(), which still gives the widgets their layout.
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  // Let text boxes lay out their lines at their final width.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QImage client = window.grab().toImage();
  window.hide();

  // Border and caption drawn around the client area.
  const FormSpec& decl = form.decl();
  QSize outer = formOuterSize(decl);
  QImage image(outer, QImage::Format_RGB32);
  image.fill(QColor(212, 208, 200));
  QPainter p(&image);
  p.setPen(QColor(255, 255, 255));
  p.drawLine(1, 1, outer.width() - 2, 1);
  p.drawLine(1, 1, 1, outer.height() - 2);
  p.setPen(QColor(64, 64, 64));
  p.drawLine(0, outer.height() - 1, outer.width() - 1, outer.height() - 1);
  p.drawLine(outer.width() - 1, 0, outer.width() - 1, outer.height() - 1);
  // With an outer width of 400 the band covers x 3 to 396 and y 3 to 23, inside the frame lines
  // and above the client area, which starts at y 26.
  QRect caption(kWindowBorderPixels - 1, kWindowBorderPixels - 1, outer.width() - 2 * kWindowBorderPixels + 2,
                kWindowCaptionPixels - kWindowBorderPixels - 1);
  QLinearGradient band(caption.topLeft(), caption.topRight());
  band.setColorAt(0, QColor(10, 36, 106));
  band.setColorAt(1, QColor(166, 202, 240));
  p.fillRect(caption, band);
  QFont title = qtFont(FontSpec{"MS PGothic", 9.75, true});
  p.setFont(title);
  p.setPen(Qt::white);
  // The title stops 60 pixels short of the band's right end, as the leftmost box starts 56 pixels
  // before it.
  p.drawText(caption.adjusted(6, 0, -60, 0), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromStdString(decl.caption));
  // Minimise, maximise and close boxes.
  for (int i = 0; i < 3; ++i) {
    // The boxes are 16 wide at a pitch of 18: with caption.right() at 396 they start at x 340, 358
    // and 376.
    QRect box(caption.right() - 18 * (3 - i) - 2, caption.top() + 2, 16, caption.height() - 4);
    p.fillRect(box, QColor(212, 208, 200));
    p.setPen(Qt::white);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    p.setPen(Qt::black);
    QRect in = box.adjusted(4, 3, -4, -3);
    if (i == 0) p.drawLine(in.left(), in.bottom(), in.right(), in.bottom());
    if (i == 1) p.drawRect(in);
    if (i == 2) {
      p.drawLine(in.topLeft(), in.bottomRight());
      p.drawLine(in.bottomLeft(), in.topRight());
    }
  }
  p.drawImage(QPoint(kWindowBorderPixels, kWindowCaptionPixels), client);
  p.end();
  return image;
}

bool renderFormToPng(const Form& form, const std::string& path, std::string& error) {
  QImage image = renderFormImage(form);
  // QImage is null when its width or height is not positive, so a form without a usable size is
  // reported here and not as a write error.
  if (image.isNull()) {
    error = "cannot render the window " + form.decl().name;
    return false;
  }
  if (!image.save(QString::fromStdString(path), "PNG")) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace lyrd
