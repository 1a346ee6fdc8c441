// A Qt window built from a form model: every control becomes a widget at its
// place, with its caption, font, colours and visibility. A live window follows
// the model through FormObserver and passes the user's clicks to it; a
// snapshot window only shows the model's state at construction (for
// rendering a screenshot).
#pragma once
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
#include <QSize>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>

#include "shared/toolkit/form.h"

class QLineEdit;
class QListWidget;
class QTimer;

namespace lyrd {

// The lines of a button caption that is wider than `width`: broken at blanks
// only (not at hyphens), as command buttons wrap their captions.
QStringList wrapCaption(const QString& caption, const QFontMetrics& metrics, int width);

// A command button whose caption wraps onto further lines at blanks when it
// is wider than the button, as the programs' long captions need.
class CaptionButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The width a one-line text box has for its text: its contents less the
// frame and the inner margins.
int lineEditTextWidth(const QLineEdit& edit);
// Whether `text` in `font` shows whole in the text box `box`: within the
// width of a one-line box, within the width and height of a multi-line box
// (wrapped at words). Other widgets: true.
bool textFits(QWidget* box, const QString& text, const QFont& font);

// The window's client area: its overall size less a 4-pixel border on each
// side and a 26-pixel caption.
inline constexpr int kWindowBorderPixels = 4;
inline constexpr int kWindowCaptionPixels = 26;
QSize formClientSize(const FormSpec& decl);
QSize formOuterSize(const FormSpec& decl);

class FormWindow : public QWidget, public FormObserver {
  Q_OBJECT
 public:
  // Shows `form`; when `live` is given (the same form), follows its changes
  // and sends the user's actions to it.
  FormWindow(const Form& form, Form* live, QWidget* parent = nullptr);
  ~FormWindow() override;

  // The widget of a control (nullptr for timers and unknown names).
  QWidget* widget(std::string_view name) const;
  // The timer of a Timer control (nullptr otherwise).
  QTimer* timer(std::string_view name) const;

  void changed(const Control& control, Change what, const std::string& detail) override;
  void formClosed() override;

 signals:
  // The program ended the window (EXIT), or the user closed it.
  void formEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // An enlarged window scales the places of its controls and grows its
  // lists, pictures and text boxes; at the form's own size the layout is the form's.
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Entry {
    ControlKind kind = ControlKind::Label;
    QWidget* widget = nullptr;
    QTimer* timer = nullptr;
    QRect base;  // the place the form gives, in pixels
  };

  void build();
  QWidget* createWidget(const Control& control);
  void connectActions(const Control& control, Entry& entry);
  void applyAll(const Control& control);
  void applyText(const Control& control, const Entry& entry);
  void applyItems(const Control& control, const Entry& entry);
  void applyChecked(const Control& control, const Entry& entry);
  void applyTimer(const Control& control, const Entry& entry);
  void applyStyle(const Control& control, const Entry& entry);
  // Shrinks the font of a text box until its text fits (not below 6 pt).
  void fitText(const Control& control, const Entry& entry);
  static void addListItem(QListWidget* list, const std::string& text);
  // After a click on an option button or check box: show the model's ticks.
  void resyncChecks();
  const Entry* find(std::string_view name) const;

  const Form& form_;
  Form* live_;
  std::map<std::string, Entry, std::less<>> entries_;
  bool applying_ = false;  // model to widgets: widget signals are not user actions
  bool ended_ = false;
};

}  // namespace lyrd
