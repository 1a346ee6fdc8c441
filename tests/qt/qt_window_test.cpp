// The Qt window built from a form: widgets of the right kind, caption, font,
// place and visibility for every control of both windows; user actions
// reaching the model; model changes reaching the widgets.
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "checker/lumet_window.h"
#include "frontends/qt/qt_fonts.h"
#include "qt_test_support.h"
#include "query/kavro_window.h"
#include "window_views.h"

namespace lyrd {
namespace {

using checker::lumetWindowSpec;
using query::kavroWindowSpec;

using qttest::LiveWindow;
using qttest::QtFixture;

// Drives one side of a model and widget pair and reads the other side back. A LiveWindow carries
// both halves, w.form for the model and w.window for the Qt widgets, and a test changes one
// through clicks, keys or form calls and then checks the other. The parameterised tests run the
// same checks over the two window specs, while the remaining ones pick the window whose controls
// they need. Tests share no window, so one can hide, retype or close things without upsetting the
// next. Many controls start hidden, so a test shows a control or its frame through the form before
// sending it a mouse click.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The caption a widget shows, whatever its kind.
QString shownCaption(QWidget* w) {
  // The kinds are tried one after another because Qt has no common caption property.
  // QAbstractButton covers push buttons, option buttons and check boxes in a single cast.
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
  // Lists and pictures end up here. A null QString compares equal to an empty one, so such a
  // control passes the caption check just when its declared caption is empty.
  return {};
}

// Compares by qobject_cast, so a subclass of the named Qt class also passes. A new ControlKind
// needs its own case here, or it falls through to the final false and fails the test that calls
// this.
bool kindMatches(ControlKind kind, QWidget* w) {
  switch (kind) {
    case ControlKind::Label: return qobject_cast<QLabel*>(w) != nullptr;
    // Asks for CaptionButton itself: a plain QPushButton in its place would fail.
    case ControlKind::Button: return qobject_cast<CaptionButton*>(w) != nullptr;
    case ControlKind::TextBox: return qobject_cast<QLineEdit*>(w) != nullptr;
    case ControlKind::MultiLineTextBox: return qobject_cast<QPlainTextEdit*>(w) != nullptr;
    // Both list kinds map to the same widget class, so this check can't tell a file list from an
    // ordinary one.
    case ControlKind::ListBox:
    case ControlKind::FileListBox: return qobject_cast<QListWidget*>(w) != nullptr;
    case ControlKind::OptionButton: return qobject_cast<QRadioButton*>(w) != nullptr;
    case ControlKind::CheckBox: return qobject_cast<QCheckBox*>(w) != nullptr;
    case ControlKind::Frame: return qobject_cast<QGroupBox*>(w) != nullptr;
    // Looks the class up by its meta-object name, which needs no declaration of PictureWidget
    // here. The string must follow the class if its name or namespace changes.
    case ControlKind::Picture: return w->inherits("lyrd::PictureWidget");
    // A timer has no widget, so no widget can match it; the caller handles timers before it gets
    // here.
    case ControlKind::Timer: return false;
  }
  return false;
}

// Holds a function instead of a finished spec, so each test that calls make() starts from a fresh
// FormSpec.
struct WindowCase {
  const char* name;
  FormSpec (*make)();
};
// GoogleTest finds this by argument-dependent lookup and prints the window's name in failure
// messages in place of the raw bytes of the struct.
void PrintTo(const WindowCase& w, std::ostream* os) { *os << w.name; }
const WindowCase kWindows[] = {{"KAVRO", kavroWindowSpec}, {"LUMET9", lumetWindowSpec}};

// WithParamInterface adds the parameter to a fixture that is already a test class. TestWithParam
// would bring in a second ::testing::Test base.
class BothWindows : public QtFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(BothWindows, EveryControlIsAWidgetOfItsKindCaptionPlaceAndStartVisibility) {
  LiveWindow w(GetParam().make());
  for (const Control& c : w.form.controls()) {
    SCOPED_TRACE(c.decl.name);
    // Timers are looked up through timer() and must be absent from widget(). The continue matters,
    // since everything after it dereferences a widget.
    if (c.decl.kind == ControlKind::Timer) {
      QTimer* t = w.window.timer(c.decl.name);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->interval(), c.decl.timerInterval);
      EXPECT_EQ(t->isActive(), c.decl.timerEnabled);
      EXPECT_EQ(w.window.widget(c.decl.name), nullptr);
      continue;
    }
    QWidget* widget = w.window.widget(c.decl.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(kindMatches(c.decl.kind, widget)) << widget->metaObject()->className();
    EXPECT_EQ(widget->objectName(), q(c.decl.name));
    EXPECT_EQ(shownCaption(widget), q(c.decl.caption));
    // Its own flag, and what actually shows (a hidden frame hides it).
    EXPECT_EQ(!widget->isHidden(), c.decl.visible);
    // isHidden reads the widget's own flag, while isVisibleTo also counts its ancestors. Command2
    // of LUMET9 is declared visible inside Frame3, which starts hidden, so its own flag says
    // visible but both isVisibleTo and isShown must say false.
    EXPECT_EQ(widget->isVisibleTo(&w.window), w.form.isShown(c.decl.name));
    // A framed widget's position is relative to its frame. mapTo brings it into window
    // coordinates, which is how the declared geometry is given for framed controls too.
    QRect placed(widget->mapTo(&w.window, QPoint(0, 0)), widget->size());
    // 15 twips make one pixel, so a declared left of 3600 has to land at x = 240.
    EXPECT_EQ(placed, QRect(c.decl.geometry.left / 15, c.decl.geometry.top / 15, c.decl.geometry.width / 15,
                            c.decl.geometry.height / 15));
    // Compares pixel sizes because a size set in points would change with the screen's resolution.
    EXPECT_EQ(widget->font().pixelSize(), qtPixelSize(c.decl.font.points));
    EXPECT_EQ(widget->font().bold(), c.decl.font.bold);
    // The cast to QAbstractButton is dereferenced at once, so this branch must stay limited to
    // kinds that are buttons.
    if (c.decl.kind == ControlKind::OptionButton || c.decl.kind == ControlKind::CheckBox) {
      EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->isChecked(), c.decl.checked);
    }
    if (!c.decl.container.empty()) {
      EXPECT_EQ(widget->parentWidget(), w.window.widget(c.decl.container));
    }
  }
  EXPECT_EQ(w.window.windowTitle(), q(w.form.decl().caption));
  EXPECT_EQ(w.window.size(), formClientSize(w.form.decl()));
}

// At the window's declared size no control is cut by its edge: every
// widget's rectangle lies inside the client area, and a framed one inside
// its frame.
TEST_P(BothWindows, EveryControlLiesInsideTheClientAreaAtTheDeclaredSize) {
  LiveWindow w(GetParam().make());
  // The size has to be right first, or the containment checks below would measure against the
  // wrong rectangle.
  ASSERT_EQ(w.window.size(), formClientSize(w.form.decl()));
  const QRect client = w.window.rect();
  for (const Control& c : w.form.controls()) {
    QWidget* widget = w.window.widget(c.decl.name);
    // Timers have no widget and are passed over.
    if (!widget) continue;
    SCOPED_TRACE(c.decl.name);
    QRect placed(widget->mapTo(&w.window, QPoint(0, 0)), widget->size());
    EXPECT_FALSE(placed.isEmpty());
    EXPECT_TRUE(client.contains(placed)) << "at " << placed.x() << "," << placed.y() << " size " << placed.width()
                                         << "x" << placed.height() << " in " << client.width() << "x"
                                         << client.height();
    // geometry() is relative to the parent and rect() is the parent's own area from (0, 0), so the
    // two compare directly without mapTo.
    if (widget->parentWidget() != &w.window) {
      EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry())) << "cut by its frame";
    }
  }
}

// The multi-line boxes hold their longest messages without scrolling: the
// red Text3 one reason for each unreadable database file, Text2 the two
// lines of 再入力.
TEST_F(QtFixture, KavroMessageBoxesShowTheirLongestMessagesWhole) {
  LiveWindow w(kavroWindowSpec());
  const struct {
    const char* box;
    std::string text;
  } cases[] = {
      {"Text3", "Cannot open D:\\LYRD\\ORSB.txt (/home/crystallographer/Documents/inorganic-structures/database/"
                "2026-12/LYRD/ORSB.txt): No such file or directory\r\nCannot open D:\\LYRD\\ORSA.txt (/home/"
                "crystallographer/Documents/inorganic-structures/database/2026-12/LYRD/ORSA.txt): No such file or "
                "directory"},
      {"Text3", "Accession number 'CR903236' was not found in D:\\LYRD\\ORSA.txt; no file was written"},
      {"Text2", "’ＥＸＩＴ’ボタンをクリックして\r\n始めからやり直してください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The box is shown before its text is set, because the scroll range depends on a laid-out
    // viewport. The two Text3 cases use the same box in turn, the second text replacing the first.
    w.form.show(c.box);
    w.form.setText(c.box, c.text);
    // Lets pending layout and resize events run, so that the scroll bar read below has its final
    // range.
    QApplication::processEvents();
    auto* edit = w.get<QPlainTextEdit>(c.box);
    ASSERT_NE(edit, nullptr);
    // A maximum of 0 means there is no position to scroll to, so the whole text fits. On failure
    // the line and block counts tell wrapping apart from real line breaks: more lines than blocks
    // means some text wrapped.
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0)
        << edit->document()->lineCount() << " lines, " << edit->blockCount() << " blocks";
  }
}

TEST_P(BothWindows, JapaneseAndAllOtherCaptionsHaveGlyphsInTheChosenFont) {
  LiveWindow w(GetParam().make());
  int japanese = 0;
  for (const Control& c : w.form.controls()) {
    QWidget* widget = w.window.widget(c.decl.name);
    if (!widget || c.decl.caption.empty()) continue;
    SCOPED_TRACE(c.decl.name);
    QString caption = q(c.decl.caption);
    // QRawFont stands for one physical font. Drawing through QFont may borrow a missing glyph from
    // another font, which would hide the gap this test looks for.
    QRawFont raw = QRawFont::fromFont(widget->font());
    ASSERT_TRUE(raw.isValid());
    // Walks UTF-16 units one at a time, which suits captions made of characters up to U+FFFF.
    for (QChar ch : caption) {
      if (ch == QChar(' ')) continue;
      EXPECT_TRUE(raw.supportsCharacter(ch)) << "no glyph for U+" << std::hex << static_cast<int>(ch.unicode()) << " in "
                                             << raw.familyName().toStdString();
    }
    // From U+3000 on come the Japanese blocks and the full-width forms: 再 is U+518D and Ｇ is
    // U+FF27, so both count, while accented Latin letters stay below.
    bool hasJapanese = std::any_of(caption.begin(), caption.end(), [](QChar ch) { return ch.unicode() >= 0x3000; });
    if (hasJapanese) {
      ++japanese;
      // Glyph index 0 is the font's missing-glyph box. This asks about the whole string as it is
      // turned into glyphs, in addition to the character-by-character question above.
      QList<quint32> glyphs = raw.glyphIndexesForString(caption);
      EXPECT_FALSE(glyphs.contains(0u)) << "a caption shows the missing-glyph box";
    }
  }
  // Keeps the Japanese check from passing with nothing to look at. ＧＯ and 再入力 give two such
  // captions, so at least one of the notice labels has to supply the third. LUMET9 has no such
  // minimum.
  if (std::string(GetParam().name) == "KAVRO") {
    EXPECT_GE(japanese, 3);
  }
}

TEST_P(BothWindows, FontsAreTheNamedOnesOrTheirStandIns) {
  LiveWindow w(GetParam().make());
  for (const Control& c : w.form.controls()) {
    QWidget* widget = w.window.widget(c.decl.name);
    if (!widget) continue;
    SCOPED_TRACE(c.decl.name);
    // QFont returns the family that was asked for; QFontInfo returns the one the system matched.
    // The test needs the second to notice an unexpected substitute.
    QFontInfo info(widget->font());
    if (c.decl.font.family == "Courier New") {
      EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
      EXPECT_TRUE(QStringList({"Courier New", "Liberation Mono", "DejaVu Sans Mono"}).contains(info.family()))
          << info.family().toStdString();
    } else {
      EXPECT_TRUE(QStringList({"MS PGothic", "IPAPGothic"}).contains(info.family())) << info.family().toStdString();
    }
  }
}

// The lambda puts the window's name at the end of the test name. GoogleTest accepts letters,
// digits and underscores there, and the names must differ from one another.
INSTANTIATE_TEST_SUITE_P(Windows, BothWindows, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.name); });

// --- user actions reach the model ------------------------------------------------

TEST_F(QtFixture, AMouseClickOnAButtonRunsItsHandler) {
  LiveWindow w(kavroWindowSpec());
  int clicks = 0;
  // The handler captures the test's locals by reference, which holds because w and clicks outlive
  // the click.
  w.form.onClick("Command1", [&] {
    ++clicks;
    w.form.hide("Label4");
    w.form.listAdd("List1", "Program KAVRO4  Ver. 4.1 (2012.04.16)");
  });
  // Command1 starts hidden, and a mouse click needs a visible widget to land on.
  w.form.show("Command1");
  auto* start = w.get<QPushButton>("Command1");
  ASSERT_TRUE(start->isVisible());
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // What the handler changed shows at once.
  EXPECT_TRUE(w.window.widget("Label4")->isHidden());
  // No events are processed between the click and these checks, so the model's changes must reach
  // the widgets directly, not through a queued update.
  auto* list = w.get<QListWidget>("List1");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "Program KAVRO4  Ver. 4.1 (2012.04.16)");
}

TEST_F(QtFixture, AHiddenOrDisabledButtonDoesNotReachItsHandler) {
  LiveWindow w(kavroWindowSpec());
  int clicks = 0;
  w.form.onClick("Command4", [&] { ++clicks; });
  auto* exitButton = w.get<QPushButton>("Command4");
  exitButton->click();  // emits clicked although the widget is hidden
  // Qt emits the signal for a hidden button, so the refusal has to come from behind the widget,
  // where the control's visibility is checked.
  EXPECT_EQ(clicks, 0);
  w.form.show("Command4");
  w.form.setEnabled("Command4", false);
  EXPECT_FALSE(exitButton->isEnabled());
  // QAbstractButton::click does nothing on a disabled button, so this time the widget itself stops
  // the click. That is why the isEnabled check comes first: it shows that the model's flag reached
  // the widget.
  exitButton->click();
  EXPECT_EQ(clicks, 0);
  w.form.setEnabled("Command4", true);
  exitButton->click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(QtFixture, HidingAFrameHidesWhatItHoldsAndShowingItBringsThemBack) {
  LiveWindow w(lumetWindowSpec());
  QWidget* scale = w.window.widget("Command2");
  // Despite the variable's name this is the check box Check2, whose caption is Atom Label.
  QWidget* label = w.window.widget("Check2");
  EXPECT_FALSE(scale->isVisible()) << "Frame3 starts hidden";
  w.form.show("Frame3");
  EXPECT_TRUE(scale->isVisible());
  EXPECT_TRUE(label->isVisible());
  // Hides Check2 by itself before its frame goes. When Frame3 returns, Command2 must come back and
  // Check2 must not, which works only if hiding a frame leaves the flags of its controls
  // untouched.
  w.form.hide("Check2");
  w.form.hide("Frame3");
  EXPECT_FALSE(scale->isVisible());
  EXPECT_FALSE(scale->isHidden()) << "the control keeps its own flag";
  w.form.show("Frame3");
  EXPECT_TRUE(scale->isVisible());
  EXPECT_FALSE(label->isVisible()) << "hidden on its own, it stays hidden";

  int clicks = 0;
  w.form.onClick("Command2", [&] { ++clicks; });
  w.form.hide("Frame3");
  // click() emits even though the frame is hidden, and Command2's own flag still says visible. The
  // click is refused only if the frame's state is consulted as well.
  qobject_cast<QPushButton*>(scale)->click();
  EXPECT_EQ(clicks, 0) << "a control in a hidden frame takes no click";
}

TEST_F(QtFixture, OptionButtonsAreExclusiveWithinTheirFrameThroughTheWidgets) {
  LiveWindow w(lumetWindowSpec());
  w.form.show("Frame2");
  std::vector<std::string> clicked;
  // n is captured by value because the loop changes it; clicked is captured by reference so that
  // the handlers fill the same list.
  for (const char* n : {"optNoOutput", "optMinimum", "optStandard", "optMaximum"})
    w.form.onClick(n, [&clicked, n] { clicked.push_back(n); });
  auto* standard = w.get<QRadioButton>("optStandard");
  auto* minimum = w.get<QRadioButton>("optMinimum");
  auto* jct = w.get<QRadioButton>("optJCT");
  ASSERT_TRUE(minimum->isChecked());
  QTest::mouseClick(standard, Qt::LeftButton);
  EXPECT_TRUE(standard->isChecked());
  EXPECT_FALSE(minimum->isChecked());
  // The widget and the model each keep a checked state, so both are read after the click: one
  // alone could be right while the other lags.
  EXPECT_TRUE(w.form.isChecked("optStandard"));
  EXPECT_FALSE(w.form.isChecked("optMinimum"));
  EXPECT_TRUE(jct->isChecked()) << "Frame2's buttons are a group of their own";
  // Clicking the selected button again keeps it selected.
  QTest::mouseClick(standard, Qt::LeftButton);
  EXPECT_TRUE(standard->isChecked());
  EXPECT_TRUE(w.form.isChecked("optStandard"));
  QTest::mouseClick(w.get<QRadioButton>("optCIF"), Qt::LeftButton);
  EXPECT_FALSE(jct->isChecked());
  EXPECT_TRUE(standard->isChecked());
  // The second click on the selected button runs its handler again although nothing changed.
  // optMinimum losing its tick reports nothing, and optCIF is missing because no handler was set
  // for it.
  EXPECT_EQ(clicked, (std::vector<std::string>{"optStandard", "optStandard"}));
  // The program setting a button moves the tick too.
  w.form.setChecked("optMaximum", true);
  EXPECT_TRUE(w.get<QRadioButton>("optMaximum")->isChecked());
  EXPECT_FALSE(standard->isChecked());
}

TEST_F(QtFixture, ACheckBoxTogglesTheModelAndShowsItsState) {
  LiveWindow w(lumetWindowSpec());
  w.form.show("Frame3");
  std::vector<bool> seen;
  // Reads the state from inside the handler, so the model must already hold the new value when the
  // handler runs. Starting unchecked, three clicks give true, false, true.
  w.form.onClick("Check1", [&] { seen.push_back(w.form.isChecked("Check1")); });
  auto* box = w.get<QCheckBox>("Check1");
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(box->isChecked());
  w.form.hide("Frame3");
  box->click();  // refused by the model: the widget shows the model again
  // QCheckBox flips itself to unchecked before the refusal, so the window has to set the tick
  // again to match the model.
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(w.form.isChecked("Check1"));
}

TEST_F(QtFixture, AListItemClickPassesTheItemsExactText) {
  LiveWindow w(lumetWindowSpec());
  w.form.show("List4");
  w.form.listAdd("List4", "CRYSTAL");
  // Two blanks inside the text, which must arrive at the handler unchanged.
  w.form.listAdd("List4", "Fe1  1");
  w.form.listAdd("List4", "Fe2O3  M1");
  std::vector<std::string> got;
  w.form.onItemClick("List4", [&](const std::string& t) { got.push_back(t); });
  auto* list = w.get<QListWidget>("List4");
  ASSERT_EQ(list->count(), 3);
  // visualItemRect is in viewport coordinates, so the click goes to viewport() and not to the list
  // widget itself.
  QRect r = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(got, (std::vector<std::string>{"Fe1  1"}));
  w.form.listClear("List4");
  EXPECT_EQ(list->count(), 0);
}

TEST_F(QtFixture, TheFileListShowsTheFolderAndPassesTheClickedName) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(LYRD_BINARY_DIR) / "test-output" / "qt" / "Working";
  // Clears what an earlier run left behind, since a leftover file would change the count.
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  // Each temporary stream closes at the end of its statement, so the files are complete before
  // setFolder reads the folder. CR903235.out is created first although it must be listed second,
  // so creation order alone can't pass for sorting.
  for (const char* n : {"CR903235.out", "AB100001.cif", ".gitkeep", ".CR903235.out.swp"}) std::ofstream(dir / n) << "x\n";
  LiveWindow w(lumetWindowSpec());
  w.form.show("File1");
  w.form.setFolder("File1", dir.string());
  auto* list = w.get<QListWidget>("File1");
  // Two of the five entries count: the subfolder and the two names with a leading dot are left
  // out.
  ASSERT_EQ(list->count(), 2) << "files only, no folders and no hidden files";
  EXPECT_EQ(list->item(0)->text(), "AB100001.cif");
  std::string clicked;
  w.form.onItemClick("File1", [&](const std::string& t) { clicked = t; });
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(clicked, "CR903235.out");
}

TEST_F(QtFixture, TypingInATextBoxChangesTheModelsText) {
  LiveWindow w(lumetWindowSpec());
  auto* box = w.get<QLineEdit>("txtBondSearch");
  EXPECT_EQ(box->text(), "5.0");
  // Without the selection the keys would be inserted into the existing 5.0 instead of replacing
  // it.
  box->selectAll();
  QTest::keyClicks(box, "3.5");
  EXPECT_EQ(w.form.text("txtBondSearch"), "3.5");
  // The other direction, with a leading blank that must not be trimmed on the way to the widget.
  w.form.setText("txtBondSearch", " 3.5 A");
  EXPECT_EQ(box->text(), " 3.5 A");
}

TEST_F(QtFixture, MultiLineBoxesBreakLinesAtCrLf) {
  LiveWindow w(kavroWindowSpec());
  w.form.show("Text4");
  w.form.setText("Text4", "同じ方法で\r\nQUNDA から\r\n中止");
  auto* box = w.get<QPlainTextEdit>("Text4");
  EXPECT_EQ(box->document()->blockCount(), 3);
  // A full match also proves that no carriage return is left at the end of the block.
  EXPECT_EQ(box->document()->findBlockByNumber(1).text(), "QUNDA から");
  // The model keeps CR LF when the user edits the box.
  box->moveCursor(QTextCursor::End);
  // Qt separates lines with a bare line feed in toPlainText, so the edited text must be turned
  // back to CR LF on its way to the model. The key goes in at the end, yet the first two line ends
  // are what could be lost.
  QTest::keyClicks(box, "X");
  EXPECT_EQ(w.form.text("Text4"), "同じ方法で\r\nQUNDA から\r\n中止X");
}

TEST_F(QtFixture, TextColoursAreThePaletteReds) {
  LiveWindow k(kavroWindowSpec());
  // Edits and lists draw their text with the palette role Text, labels with WindowText, so each
  // widget is asked for the role it uses. Text1, left at its default colour, shows that the red is
  // not spread to other boxes.
  EXPECT_EQ(k.window.widget("Text3")->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(k.window.widget("Text1")->palette().color(QPalette::Text), QColor(0, 0, 0));
  LiveWindow l(lumetWindowSpec());
  EXPECT_EQ(l.window.widget("List2")->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(l.window.widget("Label15")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // A colour changed after the window is built must reach the label too; number 1 comes out as (0,
  // 0, 128).
  l.form.setTextColour("Label9", 1);
  EXPECT_EQ(l.window.widget("Label9")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

TEST_F(QtFixture, TheTimerTicksTheFormWhileEnabled) {
  LiveWindow w(lumetWindowSpec());
  int ticks = 0;
  w.form.onTick("Timer1", [&] {
    ++ticks;
    // The handler changes its own timer while that timer's tick is being handled, which must
    // neither stop it nor lose the new interval.
    w.form.setTimer("Timer1", 20, true);  // as the rotation does: a shorter interval from the first tick
  });
  QTimer* t = w.window.timer("Timer1");
  EXPECT_FALSE(t->isActive());
  w.form.setTimer("Timer1", 30, true);
  EXPECT_TRUE(t->isActive());
  EXPECT_EQ(t->interval(), 30);
  // With a first tick at 30 ms and then one about every 20 ms, up to 14 fit in 300 ms. Asking for
  // 3 leaves room for a slow machine.
  QTest::qWait(300);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(t->interval(), 20);
  w.form.setTimer("Timer1", 20, false);
  EXPECT_FALSE(t->isActive());
  int stopped = ticks;
  QTest::qWait(100);
  // No tick may come in late after the timer was switched off.
  EXPECT_EQ(ticks, stopped);
}

TEST_F(QtFixture, ASnapshotWindowShowsTheStateButRunsNothing) {
  Form form(lumetWindowSpec());
  // These changes come before the FormWindow exists, so it must pick them up from the form's
  // present state and not from the spec.
  form.setTimer("Timer1", 10, true);
  form.hide("Frame1");
  form.setText("Text2", " Case of Crystal Structure");
  int clicks = 0;
  form.onClick("Command1", [&] { ++clicks; });
  FormWindow snapshot(form, nullptr);
  // The model's timer is enabled, yet the snapshot's stays still: it copies how things look, not
  // what runs.
  EXPECT_FALSE(snapshot.timer("Timer1")->isActive());
  EXPECT_TRUE(snapshot.widget("Frame1")->isHidden());
  EXPECT_EQ(qobject_cast<QLineEdit*>(snapshot.widget("Text2"))->text(), " Case of Crystal Structure");
  // The button is visible and enabled by its declaration and still runs no handler, which
  // separates this case from a refused click on a hidden control.
  qobject_cast<QPushButton*>(snapshot.widget("Command1"))->click();
  EXPECT_EQ(clicks, 0);
}

TEST_F(QtFixture, TheProgramEndingTheFormClosesTheWindow) {
  LiveWindow w(kavroWindowSpec());
  // The spy has to be connected before the click, since it records only signals sent after that.
  QSignalSpy ended(&w.window, &FormWindow::formEnded);
  w.form.onClick("Command4", [&] { w.form.close(); });
  w.form.show("Command4");
  ASSERT_TRUE(w.window.isVisible());
  QTest::mouseClick(w.get<QPushButton>("Command4"), Qt::LeftButton);
  // Exactly one signal: closing the window also ends a form, so the two paths must not both report
  // the end.
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(w.window.isVisible());
}

TEST_F(QtFixture, ClosingTheWindowEndsTheForm) {
  LiveWindow w(kavroWindowSpec());
  QSignalSpy ended(&w.window, &FormWindow::formEnded);
  w.window.close();
  // The reverse path: the user closes the window and the form must learn of it, again with a
  // single formEnded.
  EXPECT_TRUE(w.form.closed());
  EXPECT_EQ(ended.count(), 1);
}

TEST_F(QtFixture, AClickDuringARunningEventWaitsForItsEnd) {
  // A click that arrives while an event runs (as under a prompt's nested
  // event loop) is handled after it.
  LiveWindow w(kavroWindowSpec());
  std::vector<std::string> order;
  w.form.show("Command1");
  w.form.show("Command4");
  w.form.onClick("Command4", [&] { order.push_back("exit"); });
  w.form.onClick("Command1", [&] {
    order.push_back("start begins");
    // click() emits at once, inside the running handler. Handled directly, it would put "exit"
    // between the other two entries.
    w.get<QPushButton>("Command4")->click();
    order.push_back("start ends");
  });
  w.get<QPushButton>("Command1")->click();
  // No events are processed after the outer click returns, so the waiting click must already have
  // run by then.
  EXPECT_EQ(order, (std::vector<std::string>{"start begins", "start ends", "exit"}));
}

// --- button captions ------------------------------------------------------------

struct WrapCase {
  const char* caption;
  int width;  // in characters of "x"
  std::vector<const char*> lines;
};

TEST_F(QtFixture, ButtonCaptionsWrapAtBlanksOnly) {
  QFont font = qtFont(FontSpec{"MS PGothic", 9.75, false});
  QFontMetrics m(font);
  auto width = [&](const char* s) { return m.horizontalAdvance(QString::fromUtf8(s)); };
  // In the first case the limit has room for "  Rotation about" with two more blanks, so x-axis
  // moves to a second line. The two leading blanks stay and the run of blanks at the break
  // disappears. In the second case the limit is the width of the middle words, which gives three
  // lines.
  const WrapCase cases[] = {
      {"  Rotation about      x-axis", width("  Rotation about  "), {"  Rotation about", "x-axis"}},
      {" Continuous       Rotation about     y-axis", width("Rotation about  "), {" Continuous", "Rotation about", "y-axis"}},
      {"Change of Scale", width("Change of Scale") + 2, {"Change of Scale"}},
      {"Pause/Restart", width("Pause"), {"Pause/Restart"}},  // no blank: one line, however narrow
      {"再入力", width("再"), {"再入力"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.caption);
    QStringList want;
    for (const char* l : c.lines) want << QString::fromUtf8(l);
    EXPECT_EQ(wrapCaption(QString::fromUtf8(c.caption), m, c.width), want);
  }
}

TEST_F(QtFixture, EveryButtonCaptionFitsItsButton) {
  for (auto make : {kavroWindowSpec, lumetWindowSpec}) {
    LiveWindow w(make());
    for (const Control& c : w.form.controls()) {
      if (c.decl.kind != ControlKind::Button) continue;
      SCOPED_TRACE(c.decl.name);
      auto* b = w.get<QPushButton>(c.decl.name.c_str());
      QFontMetrics m(b->font());
      // Leaves 8 pixels of the width, and below 4 of the height, free for the button's border.
      int inner = b->width() - 8;
      QStringList lines = wrapCaption(b->text(), m, inner);
      // Blanks at the ends are trimmed before measuring because they draw nothing. This check
      // catches a single word wider than the button, which wrapCaption leaves on one line.
      for (const QString& l : lines) EXPECT_LE(m.horizontalAdvance(l.trimmed()), inner) << l.toStdString();
      // The height grows with the line count: three lines of 13 pixels need 39, so the button must
      // be at least 43 high.
      EXPECT_LE(static_cast<int>(lines.size()) * m.height(), b->height() - 4);
    }
  }
}

}  // namespace
}  // namespace lyrd

namespace lyrd {
namespace {

// The trace list of both programs follows its newest line, and a line wider
// than the list can be scrolled to its end.
using qttest::QtFixture;

TEST_F(QtFixture, List2ScrollsToItsNewestLineAndLongLinesScrollSideways) {
  for (FormSpec (*windowLayout)() : {&kavroWindowSpec, &lumetWindowSpec}) {
    qttest::LiveWindow w(windowLayout());
    w.form.show("List2");
    auto* list = w.get<QListWidget>("List2");
    ASSERT_NE(list, nullptr);
    // The long line goes in first, at index 0, so it has scrolled out of view when the widths are
    // checked; the sideways range must still count it.
    w.form.listAdd("List2", "Clipboard.Content = " + std::string(300, 'x'));
    for (int n = 1; n <= 40; ++n) w.form.listAdd("List2", "line " + std::to_string(n));
    // Item views may delay their layout, so events are processed before item positions and scroll
    // ranges are read.
    QApplication::processEvents();
    ASSERT_EQ(list->count(), 41);
    // The newest line is in view.
    const QRect last = list->visualItemRect(list->item(40));
    EXPECT_GE(last.top(), 0) << w.form.decl().caption;
    EXPECT_LE(last.bottom(), list->viewport()->height()) << w.form.decl().caption;
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    // Makes sure the list really overflows. If everything fitted, value and maximum would both be
    // 0 and the comparison above would prove nothing.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    // The long line reaches past the list, and the list scrolls that far.
    const int textWidth = list->fontMetrics().horizontalAdvance(list->item(0)->text());
    EXPECT_GT(textWidth, list->viewport()->width());
    EXPECT_NE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The maximum is how far the left edge can move, so adding the viewport's width gives the
    // furthest point that can be seen. With a text of 2100 pixels and a viewport of 200, the
    // maximum must be at least 1900.
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), textWidth)
        << w.form.decl().caption;
  }
}

}  // namespace
}  // namespace lyrd
