// Shared set-up of the Qt front-end tests: the offscreen application and a
// live window on a form.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <memory>

#include "frontends/qt/qt_form_window.h"
#include "frontends/qt/qt_front_end.h"
#include "shared/toolkit/form.h"

namespace lyrd::qttest {

class QtFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureQtApplication();
  }
};

// A form and its live window, shown on the offscreen screen.
struct LiveWindow {
  explicit LiveWindow(FormSpec decl) : form(std::move(decl)), window(form, &form) {
    window.show();
    QApplication::processEvents();
  }
  template <class W>
  W* get(const char* name) {
    return qobject_cast<W*>(window.widget(name));
  }
  Form form;
  FormWindow window;
};

inline QColor pixel(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

}  // namespace lyrd::qttest
