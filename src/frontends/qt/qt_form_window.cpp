/*
 * Shows a form model as a Qt window and, when the window is live, keeps the two in step. The
 * constructor has build() make one widget or timer per control, filed by name in entries_, and the
 * apply methods copy the model's state onto them. User actions go the other way, through the
 * connections of connectActions() to the model, whose answer comes back through changed(). While
 * model state is being copied, applying_ is set so that a multi-line box does not report the new
 * text as typing. The free functions at the top convert text and twips and measure whether text
 * fits its box.
 */
#include "frontends/qt/qt_form_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "frontends/qt/qt_fonts.h"
#include "frontends/qt/qt_picture.h"

namespace lyrd {

namespace {

// The length is passed along with the data, so a text containing a NUL character is not cut off
// there.
QString fromModel(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Multi-line boxes break lines at CR LF (a lone CR or LF breaks too).
QString multiLineText(const std::string& s) {
  QString t = fromModel(s);
  // The pair must go first: if lone CRs were replaced before it, each CR LF would turn into two
  // breaks. "a\r\nb\rc" becomes "a\nb\nc".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  return t;
}

// The way back from multiLineText(), for text that has only LF breaks, as toPlainText() gives it.
// A lone CR or LF of the model comes back as CR LF once the user has edited the box.
std::string toModelMultiLine(const QString& s) {
  QString t = s;
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return t.toStdString();
}

// Each number is divided by itself and loses its fraction, so a right edge can land a pixel short.
// At 15 twips a pixel, left 100 and width 100 give 6 and 6, an edge at 12, though 200 twips alone
// would give 13.
QRect pixelRect(const TwipRect& r) {
  return QRect(r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel, r.height / kTwipsPerPixel);
}

// The smallest size a text is shrunk to so that it fits its box.
constexpr double kSmallestFitPoints = 6.0;

}  // namespace

int lineEditTextWidth(const QLineEdit& edit) {
  // The frame and QLineEdit's fixed inner margin of 2 pixels a side.
  const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
  const QMargins m = edit.textMargins();
  // With a 2-pixel frame and no text margins, contents 100 pixels wide leave 100 - 4 - 4 = 92 for
  // the text.
  return edit.contentsRect().width() - 2 * frame - 4 - m.left() - m.right();
}

// Measures with the font passed in, not the one the box has, so that fitText() can try sizes
// without touching the widget.
bool textFits(QWidget* box, const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  if (auto* edit = qobject_cast<QLineEdit*>(box)) return metrics.horizontalAdvance(text) <= lineEditTextWidth(*edit);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
    const int margin = static_cast<int>(std::ceil(plain->document()->documentMargin()));
    // The box's own contents rather than its viewport: a box that has never
    // been shown has a viewport of no size of its own yet, and a text fitted
    // needs no scroll bar to take room from it.
    const QRect contents = plain->contentsRect();
    const int width = contents.width() - 2 * margin;
    // The document's margin at the top; the last line may reach into the bottom one.
    const int height = contents.height() - margin;
    // The height of 100000 only gives the wrapping room to run down. Lines break between words
    // here, so a single word wider than the box makes the rectangle wider than `width` and counts
    // as not fitting, although the box itself would break inside the word.
    const QRect needed = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
    return needed.width() <= width && needed.height() <= height;
  }
  return true;
}

// Fills each line with as many words as fit. In a font where a character is 10 pixels wide, "AA BB
// CC" at width 50 gives "AA BB" (50 fits) and then "CC", since all three words would need 80.
QStringList wrapCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  // Words are separated by runs of blanks; a line break swallows the blanks
  // where it falls, while blanks at the very start stay.
  QStringList lines;
  QString line;
  int i = 0;
  const int n = static_cast<int>(caption.size());
  while (i < n) {
    int spacesFrom = i;
    while (i < n && caption[i] == QChar(' ')) ++i;
    QString spaces = caption.mid(spacesFrom, i - spacesFrom);
    int wordFrom = i;
    while (i < n && caption[i] != QChar(' ')) ++i;
    QString word = caption.mid(wordFrom, i - wordFrom);
    QString candidate = line + spaces + word;
    // A line still blank takes the next word whatever its width, so a word too wide for the button
    // stands on its own line instead of leaving an empty one before it. This is also what keeps
    // the blanks at the very start.
    if (line.trimmed().isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
      line = candidate;
    } else {
      lines << line;
      line = word;
    }
  }
  // The line being filled is added last, so even an empty caption gives one (empty) line.
  lines << line;
  return lines;
}

// The style draws the button without its caption, and the wrapped lines are then painted over it.
void CaptionButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  const QString caption = opt.text;
  // Taken out after the copy above; otherwise the style would draw the caption on one line beneath
  // the wrapped one.
  opt.text.clear();
  p.drawControl(QStyle::CE_PushButton, opt);
  QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(1, 0, -1, 0);
  if (isDown()) r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  const QFontMetrics metrics(font());
  const QStringList lines = wrapCaption(caption, metrics, r.width());
  const int lineHeight = metrics.height();
  // Centres the block of lines: two lines of 16 in a height of 40 start 4 pixels down. A block
  // taller than the button gives a negative offset and overruns top and bottom alike.
  int y = r.top() + (r.height() - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const QString& line : lines) {
    p.drawText(QRect(r.left(), y, r.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

QSize formOuterSize(const FormSpec& decl) {
  return QSize(decl.widthTwips / kTwipsPerPixel, decl.heightTwips / kTwipsPerPixel);
}

QSize formClientSize(const FormSpec& decl) {
  QSize outer = formOuterSize(decl);
  // The caption takes the place of a border at the top, so height loses one border and width two:
  // 400 by 300 outside leaves 392 by 270.
  return QSize(outer.width() - 2 * kWindowBorderPixels, outer.height() - kWindowCaptionPixels - kWindowBorderPixels);
}

// Keeps a reference to the form, not a copy, so the form must outlive the window. Without `live`
// no action is connected and no timer is started.
FormWindow::FormWindow(const Form& form, Form* live, QWidget* parent) : QWidget(parent), form_(form), live_(live) {
  const FormSpec& decl = form_.decl();
  setWindowTitle(fromModel(decl.caption));
  setFont(qtFont(decl.defaultFont));
  // The form's own size is the default and the smallest; the window may be enlarged.
  setMinimumSize(formClientSize(decl));
  resize(formClientSize(decl));
  move(decl.leftTwips / kTwipsPerPixel, decl.topTwips / kTwipsPerPixel);
  build();
  // Registered last, so that no change arrives before build() has filled entries_.
  if (live_) live_->addObserver(this);
}

FormWindow::~FormWindow() {
  // Without this the form would go on notifying a window that is gone.
  if (live_) live_->removeObserver(this);
}

const FormWindow::Entry* FormWindow::find(std::string_view name) const {
  // The map compares with std::less<>, so a string_view is looked up without making a string of
  // it.
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

QWidget* FormWindow::widget(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->widget : nullptr;
}

QTimer* FormWindow::timer(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->timer : nullptr;
}

QWidget* FormWindow::createWidget(const Control& control) {
  switch (control.decl.kind) {
    case ControlKind::Label: {
      auto* w = new QLabel(this);
      w->setWordWrap(true);
      w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return w;
    }
    case ControlKind::Button: return new CaptionButton(this);
    case ControlKind::TextBox: return new QLineEdit(this);
    case ControlKind::MultiLineTextBox: {
      auto* w = new QPlainTextEdit(this);
      if (control.decl.document) {
        // A whole document: read as it stands, scrolled both ways.
        w->setReadOnly(true);
        w->setLineWrapMode(QPlainTextEdit::NoWrap);
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        w->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Set after setReadOnly(), which resets these flags; it lets text be selected by keyboard
        // as well as by mouse.
        w->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return w;
      }
      w->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      w->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      // Lines may break anywhere if need be, so none runs past the right edge and no bar is
      // needed.
      w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      return w;
    }
    case ControlKind::ListBox:
    case ControlKind::FileListBox: {
      auto* w = new QListWidget(this);
      // Items are measured one by one and never shortened with an ellipsis:
      // a line wider than the list is reached by the horizontal scroll bar
      // (a list that follows its newest line is a trace of long lines).
      w->setTextElideMode(Qt::ElideNone);
      w->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      w->setSelectionMode(QAbstractItemView::SingleSelection);
      return w;
    }
    case ControlKind::OptionButton: {
      auto* w = new QRadioButton(this);
      // Exclusivity within a frame comes from the model, which the widgets show.
      w->setAutoExclusive(false);
      return w;
    }
    case ControlKind::CheckBox: return new QCheckBox(this);
    case ControlKind::Frame: return new QGroupBox(this);
    case ControlKind::Picture: return new PictureWidget(control.picture, this);
    case ControlKind::Timer: return nullptr;
  }
  return nullptr;
}

// Works in three passes: every widget is made first because a frame may come later in the list
// than the controls it holds, then children are moved into their frames, then the state is
// applied.
void FormWindow::build() {
  for (const Control& c : form_.controls()) {
    Entry e;
    e.kind = c.decl.kind;
    if (c.decl.kind == ControlKind::Timer) {
      e.timer = new QTimer(this);
      e.timer->setObjectName(fromModel(c.decl.name));
    } else {
      e.widget = createWidget(c);
      e.widget->setObjectName(fromModel(c.decl.name));
      e.widget->setGeometry(pixelRect(c.decl.geometry));
    }
    e.base = pixelRect(c.decl.geometry);
    entries_.emplace(c.decl.name, e);
  }
  // Controls held by a frame become its children, placed relative to it
  // (geometry is given relative to the window).
  for (const Control& c : form_.controls()) {
    if (c.decl.container.empty()) continue;
    Entry& e = entries_.at(c.decl.name);
    const Entry* frame = find(c.decl.container);
    if (!e.widget || !frame || !frame->widget) continue;
    QPoint origin = pixelRect(form_.control(c.decl.container).decl.geometry).topLeft();
    e.widget->setParent(frame->widget);
    // A frame at 1500 twips (pixel 100) and its control at 1650 (pixel 110) put the control at 10
    // inside the frame. setParent() also hides the widget, and applyAll() in the next pass sets
    // its visibility again.
    e.widget->setGeometry(pixelRect(c.decl.geometry).translated(-origin));
  }
  for (const Control& c : form_.controls()) {
    // State goes in before the signals are connected, so the first filling is not taken for user
    // input.
    applyAll(c);
    if (live_) connectActions(c, entries_.at(c.decl.name));
  }
}

// Needs a live form. The lambdas hold their own copy of the name, and the connections end with the
// window, which is their context object.
void FormWindow::connectActions(const Control& control, Entry& entry) {
  const std::string name = control.decl.name;
  Form* form = live_;
  switch (control.decl.kind) {
    case ControlKind::Button:
      connect(static_cast<QPushButton*>(entry.widget), &QPushButton::clicked, this,
              [form, name] { form->click(name); });
      if (!control.decl.shortcut.empty()) {
        // The key works anywhere in the window while the button is shown.
        auto* key = new QShortcut(QKeySequence(fromModel(control.decl.shortcut)), this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [form, name] { form->click(name); });
      }
      break;
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
      // Qt has already flipped the tick by the time `clicked` arrives, and with exclusivity off a
      // second click on a chosen option button would untick it. resyncChecks() puts back whatever
      // the model decided.
      connect(static_cast<QAbstractButton*>(entry.widget), &QAbstractButton::clicked, this, [this, form, name] {
        form->click(name);
        resyncChecks();
      });
      break;
    case ControlKind::ListBox:
    case ControlKind::FileListBox: {
      auto* list = static_cast<QListWidget*>(entry.widget);
      connect(list, &QListWidget::itemClicked, this, [this, form, name, list](QListWidgetItem* item) {
        int row = list->row(item);
        const std::vector<std::string>& items = form_.control(name).items;
        if (row >= 0 && static_cast<std::size_t>(row) < items.size()) {
          // Copied because the click may make the model change its list, which would leave a
          // reference into `items` dangling.
          std::string text = items[static_cast<std::size_t>(row)];
          form->itemClick(name, text);
        }
      });
      break;
    }
    case ControlKind::TextBox:
      // `textEdited` is sent for typing but not for setText(), so no check of applying_ is needed
      // here.
      connect(static_cast<QLineEdit*>(entry.widget), &QLineEdit::textEdited, this,
              [form, name](const QString& text) { form->setText(name, text.toStdString()); });
      break;
    case ControlKind::MultiLineTextBox: {
      auto* edit = static_cast<QPlainTextEdit*>(entry.widget);
      // `textChanged` is also sent when applyText() fills the box, hence the check of applying_.
      connect(edit, &QPlainTextEdit::textChanged, this, [this, form, name, edit] {
        if (!applying_) form->setText(name, toModelMultiLine(edit->toPlainText()));
      });
      break;
    }
    case ControlKind::Timer:
      connect(entry.timer, &QTimer::timeout, this, [form, name] { form->tick(name); });
      break;
    case ControlKind::Picture: {
      auto* pic = static_cast<PictureWidget*>(entry.widget);
      pic->onDrag([form, name](int dx, int dy) { form->drag(name, dx, dy); });
      pic->onWheel([form, name](int steps) { form->wheel(name, steps); });
      pic->onPoint([form, name](int x, int y, bool extend) { form->point(name, x, y, extend); });
      break;
    }
    default:
      break;
  }
}

void FormWindow::applyText(const Control& c, const Entry& e) {
  QString text = fromModel(c.text);
  switch (c.decl.kind) {
    case ControlKind::Label: static_cast<QLabel*>(e.widget)->setText(text); break;
    case ControlKind::Button:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox: static_cast<QAbstractButton*>(e.widget)->setText(text); break;
    case ControlKind::Frame: static_cast<QGroupBox*>(e.widget)->setTitle(text); break;
    case ControlKind::TextBox: {
      auto* w = static_cast<QLineEdit*>(e.widget);
      // Typed text comes back from the model as a change; setting it again would throw the cursor
      // to the start at each key.
      if (w->text() != text) {
        w->setText(text);
        w->setCursorPosition(0);  // show the start of a long text
      }
      break;
    }
    case ControlKind::MultiLineTextBox: {
      auto* w = static_cast<QPlainTextEdit*>(e.widget);
      QString shown = multiLineText(c.text);
      // Compared first for the same reason as in a one-line box: setPlainText() would lose the
      // cursor and the undo history.
      if (w->toPlainText() != shown) w->setPlainText(shown);
      break;
    }
    default: break;
  }
  // Done even when the text is the same, since applyStyle() may just have put the full-size font
  // back.
  fitText(c, e);
}

void FormWindow::fitText(const Control& c, const Entry& e) {
  if (c.decl.kind != ControlKind::TextBox && c.decl.kind != ControlKind::MultiLineTextBox) return;
  if (c.decl.document) return;  // scrolled, never shrunk
  // A text wider (or, in a multi-line box, taller) than its box is shown
  // in a smaller size until it fits; the whole text is also its tooltip.
  const QString text = c.decl.kind == ControlKind::TextBox ? fromModel(c.text) : multiLineText(c.text);
  // Starts from the model's font each time, not from the size now shown, so the text grows back
  // when it gets shorter or its box larger.
  QFont font = qtFont(c.font);
  // 6 points are 8 pixels at 96 dots an inch. A 12-pixel font is tried at 12, 11, 10 and 9 and
  // stays at 8 even if the text still does not fit; a font already that small is left as it is.
  const int smallest = qtPixelSize(kSmallestFitPoints);
  while (font.pixelSize() - 1 >= smallest && !textFits(e.widget, text, font)) font.setPixelSize(font.pixelSize() - 1);
  if (e.widget->font() != font) e.widget->setFont(font);
  // Tested at the model's own size, so text that fits only because it was shrunk gets the tooltip
  // too.
  e.widget->setToolTip(text.size() > 0 && !textFits(e.widget, text, qtFont(c.font)) ? text : QString());
}

void FormWindow::applyItems(const Control& c, const Entry& e) {
  auto* list = qobject_cast<QListWidget*>(e.widget);
  if (!list) return;
  list->clear();
  for (const std::string& item : c.items) addListItem(list, item);
}

void FormWindow::addListItem(QListWidget* list, const std::string& text) {
  // Giving the list as parent appends the item and hands its ownership to the list.
  auto* item = new QListWidgetItem(fromModel(text), list);
  // The whole line, however narrow the list.
  item->setToolTip(item->text());
}

void FormWindow::applyChecked(const Control& c, const Entry& e) {
  if (auto* b = qobject_cast<QAbstractButton*>(e.widget)) {
    // Qt ignores setChecked() on a button that is not checkable.
    b->setCheckable(true);
    b->setChecked(c.checked);
  }
}

void FormWindow::applyTimer(const Control& c, const Entry& e) {
  if (!e.timer) return;
  // Setting the interval of a running timer starts its period afresh, so an unchanged one is left
  // alone. The check before start() below serves the same end.
  if (e.timer->interval() != c.timerInterval) e.timer->setInterval(c.timerInterval);
  // Only a live window runs its timers.
  if (live_ && c.timerEnabled && c.timerInterval > 0) {
    if (!e.timer->isActive()) e.timer->start();
  } else {
    e.timer->stop();
  }
}

void FormWindow::applyStyle(const Control& c, const Entry& e) {
  QWidget* w = e.widget;
  // Puts back the model's full-size font, so a text box must go through fitText() again
  // afterwards, as applyAll() and changed() see to.
  w->setFont(qtFont(c.font));
  QPalette pal = w->palette();
  QColor fore = qtColour(c.textColour);
  // Different widgets take their text colour from different roles, so all three are set. Each call
  // covers the disabled state too, which gives a disabled CaptionButton the same colour.
  pal.setColor(QPalette::WindowText, fore);
  pal.setColor(QPalette::Text, fore);
  pal.setColor(QPalette::ButtonText, fore);
  // A negative colour means none was given, and the palette's own background stays.
  if (c.decl.backColour >= 0) {
    QColor back = qtColour(c.decl.backColour);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
  }
  w->setPalette(pal);
  if (auto* pic = dynamic_cast<PictureWidget*>(w)) pic->setBackColour(c.decl.backColour);
}

void FormWindow::applyAll(const Control& c) {
  const Entry& e = entries_.at(c.decl.name);
  // A plain flag, not a counter: a method that sets it clears it at its end, so one such method
  // must not be called from inside another.
  applying_ = true;
  if (e.widget) {
    applyStyle(c, e);
    applyText(c, e);
    applyItems(c, e);
    // The kind is tested because applyChecked() would make a command button checkable as well.
    if (c.decl.kind == ControlKind::OptionButton || c.decl.kind == ControlKind::CheckBox) applyChecked(c, e);
    e.widget->setEnabled(c.enabled);
    e.widget->setVisible(c.visible);
  }
  applyTimer(c, e);
  applying_ = false;
}

// Goes through all option buttons and check boxes, not just the one clicked, because choosing one
// option can untick others in the model.
void FormWindow::resyncChecks() {
  applying_ = true;
  for (const Control& c : form_.controls())
    if (c.decl.kind == ControlKind::OptionButton || c.decl.kind == ControlKind::CheckBox)
      applyChecked(c, entries_.at(c.decl.name));
  applying_ = false;
}

// `detail` is used for ListAdded alone, where it is the new line; the other cases read the new
// state from the control.
void FormWindow::changed(const Control& c, Change what, const std::string& detail) {
  const Entry* found = find(c.decl.name);
  if (!found) return;
  const Entry& e = *found;
  applying_ = true;
  switch (what) {
    case Change::Visible:
      if (e.widget) {
        e.widget->setVisible(c.visible);
        // The text set while the box was hidden is fitted to the box shown.
        if (c.visible) fitText(c, e);
      }
      break;
    case Change::Selection:
      if (auto* plain = qobject_cast<QPlainTextEdit*>(e.widget)) {
        QTextCursor cursor(plain->document());
        // Offsets in the text as the box shows it (CR LF shown as one break).
        const int start = static_cast<int>(multiLineText(c.text.substr(0, c.selectionStart)).size());
        const int length = static_cast<int>(multiLineText(c.text.substr(c.selectionStart, c.selectionLength)).size());
        // The model counts bytes and CR LF as two, the box counts characters and a break as one.
        // In "ab\r\ncd" a selection at 4 of length 2 becomes start 3, length 2. The box must
        // already hold the current text, and the start must not lie beyond its end.
        cursor.setPosition(start);
        // KeepAnchor leaves the other end at `start`, which makes the span a selection rather than
        // a move.
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
      }
      break;
    case Change::Text:
      if (e.widget) applyText(c, e);
      break;
    case Change::ListCleared:
      if (auto* list = qobject_cast<QListWidget*>(e.widget)) list->clear();
      break;
    case Change::ListAdded:
      if (auto* list = qobject_cast<QListWidget*>(e.widget)) {
        addListItem(list, detail);
        if (c.decl.followsNewest) list->scrollToBottom();
      }
      break;
    case Change::Folder:
      if (e.widget) applyItems(c, e);
      break;
    case Change::Checked:
      if (e.widget) applyChecked(c, e);
      break;
    case Change::Enabled:
      if (e.widget) e.widget->setEnabled(c.enabled);
      break;
    case Change::Focus:
      if (e.widget) e.widget->setFocus(Qt::OtherFocusReason);
      break;
    case Change::Font:
    case Change::Colour:
      if (e.widget) {
        applyStyle(c, e);
        fitText(c, e);
      }
      break;
    case Change::Picture:
      if (e.widget) e.widget->update();
      break;
    case Change::Timer:
      applyTimer(c, e);
      break;
    // The end of the form is dealt with in formClosed().
    case Change::FormClosed:
      break;
  }
  applying_ = false;
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize base = formClientSize(form_.decl());
  // Never below 1, so controls are not squeezed under the form's own layout.
  const double sx = std::max(1.0, static_cast<double>(width()) / base.width());
  const double sy = std::max(1.0, static_cast<double>(height()) / base.height());
  // Every place scales with the window, so that nothing that was apart comes
  // to overlap; lists, pictures and multi-line boxes grow with it, single
  // line boxes grow in width, the other controls keep their size.
  for (auto& [name, e] : entries_) {
    // Controls in a frame are skipped: their base is relative to the window but their geometry to
    // the frame. The frame keeps its size, and they move along with it.
    if (!e.widget || !form_.control(name).decl.container.empty()) continue;
    // Computed from the original place each time, so rounding does not build up over many resizes.
    const QRect& b = e.base;
    const int left = static_cast<int>(std::lround(b.left() * sx));
    const int top = static_cast<int>(std::lround(b.top() * sy));
    int w = b.width(), h = b.height();
    switch (e.kind) {
      case ControlKind::ListBox:
      case ControlKind::FileListBox:
      case ControlKind::Picture:
      case ControlKind::MultiLineTextBox:
        // The right edge is scaled and the left one taken off, so that neighbours still meet. At
        // 1.5, left 11 and width 11 give 17 and 33 - 17 = 16; scaling the width alone would give
        // 17 and overlap a control starting at 22, now at 33.
        w = static_cast<int>(std::lround((b.left() + b.width()) * sx)) - left;
        h = static_cast<int>(std::lround((b.top() + b.height()) * sy)) - top;
        break;
      case ControlKind::TextBox: w = static_cast<int>(std::lround((b.left() + b.width()) * sx)) - left; break;
      default: break;
    }
    e.widget->setGeometry(left, top, w, h);
    if (auto* pic = dynamic_cast<PictureWidget*>(e.widget))
      pic->setScale(std::min(static_cast<double>(w) / b.width(), static_cast<double>(h) / b.height()));
  }
  // The boxes have new sizes, so shrunken text may grow back towards its own size.
  applying_ = true;
  for (const Control& c : form_.controls())
    if (const Entry* e = find(c.decl.name); e && e->widget) fitText(c, *e);
  applying_ = false;
}

void FormWindow::formClosed() {
  if (ended_) return;
  // Set before close(), whose closeEvent() would otherwise send formEnded a second time.
  ended_ = true;
  // Stopped first, so that no tick reaches a form that has ended.
  for (auto& [name, e] : entries_)
    if (e.timer) e.timer->stop();
  close();
  emit formEnded();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // Closing the window ends the program, as EXIT does.
  if (live_ && !live_->closed()) live_->close();
  // Still unset if live_->close() did not lead to formClosed(), and in a snapshot window;
  // formEnded is then sent from here, once in either case.
  if (!ended_) {
    ended_ = true;
    emit formEnded();
  }
  event->accept();
}

}  // namespace lyrd
