// The Qt platform: prompts placed at their twips with their texts, answered
// and cancelled; the clipboard; date and time.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "frontends/qt/qt_form_window.h"
#include "frontends/qt/qt_platform.h"
#include "query/kavro_program.h"
#include "qt_test_support.h"

namespace lyrd {
namespace {

using query::KavroProgram;
using query::OutputFormat;

using qttest::QtFixture;

// One prompt and what its dialog must show. The expected position is in pixels at 15 twips each,
// with the fraction dropped: 1400 / 15 gives 93 and 4000 / 15 gives 266.
struct PromptCase {
  const char* what;
  PromptRequest request;
  QPoint place;
  // An empty title in the request must come out as kDefaultPromptTitle, which the first case
  // checks.
  QString title;
  // The label differs from the request's message only in line ends: each CR LF pair becomes a
  // single newline.
  QString label;
};

TEST_F(QtFixture, APromptDialogStandsAtItsTwipsWithItsTexts) {
  const PromptCase cases[] = {
      {"data folder (no title)",
       {"データなどの入っているフォルダーの名前を入れて\r\n\r\n右上の 'OK' をクリックしてください ", "", "D:\\LYRD", 1400, 4000},
       QPoint(93, 266), QString::fromUtf8(kDefaultPromptTitle),
       QString::fromUtf8("データなどの入っているフォルダーの名前を入れて\n\n右上の 'OK' をクリックしてください ")},
      {"output format", {"出力ファイルのデータ形式を指定してください", "Output Format", "1", 1400, 4000}, QPoint(93, 266),
       "Output Format", QString::fromUtf8("出力ファイルのデータ形式を指定してください")},
      {"rotation", {"Put in Rotation Angle", "Rotation Angle", "5", 2000, 300}, QPoint(133, 20), "Rotation Angle",
       "Put in Rotation Angle"},
      {"no default", {"Put in Element Name", "Name of Element", "", 2000, 300}, QPoint(133, 20), "Name of Element",
       "Put in Element Name"},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = makePromptDialog(c.request);
    EXPECT_EQ(dialog->pos(), c.place);
    EXPECT_EQ(dialog->windowTitle(), c.title);
    EXPECT_EQ(dialog->labelText(), c.label);
    EXPECT_EQ(dialog->textValue(), QString::fromStdString(c.request.defaultAnswer));
    EXPECT_TRUE(dialog->isModal());
    // Showing it keeps it at its place.
    dialog->show();
    // Delivers the pending show and move events, so that the second position check sees where the
    // dialog ends up.
    QApplication::processEvents();
    EXPECT_EQ(dialog->pos(), c.place);
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromStdString(c.request.defaultAnswer));
    // The message's Japanese has glyphs in the dialog's font.
    auto* label = dialog->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // A QRawFont is one physical font without fallback to others, so a character it lacks gets
    // glyph index 0. Newlines and spaces are taken out first because only the visible characters
    // matter here.
    QRawFont raw = QRawFont::fromFont(label->font());
    EXPECT_FALSE(raw.glyphIndexesForString(QString(c.label).remove('\n').remove(' ')).contains(0u));
    dialog->hide();
  }
}

// Answers the next modal prompt from inside its event loop.
void answerNextPrompt(std::function<void(QInputDialog*)> act) {
  // The timer fires only once an event loop runs, which is the prompt's own, so this must be
  // called before the prompt that it answers.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no prompt is open";
      return;
    }
    act(dialog);
  });
}

TEST_F(QtFixture, APromptGivesTheTypedTextOrTheEmptyTextWhenCancelled) {
  QtPlatform platform;
  PromptRequest r{"Put in New Scale Value", "New Scale", "1.", 2000, 300};
  // Accepting without typing returns the request's default answer.
  answerNextPrompt([](QInputDialog* d) { d->accept(); });
  EXPECT_EQ(platform.prompt(r), "1.");
  answerNextPrompt([](QInputDialog* d) {
    d->setTextValue(QString::fromUtf8("2.5 倍"));
    d->accept();
  });
  EXPECT_EQ(platform.prompt(r), "2.5 倍");
  // The default "1." must not leak into the answer of a cancelled prompt.
  answerNextPrompt([](QInputDialog* d) { d->reject(); });
  EXPECT_EQ(platform.prompt(r), "");
}

// A program must tell "OK with nothing typed" from "Cancel" (or Escape, or
// the close box, which reject the dialog too).
TEST_F(QtFixture, APromptResultTellsAnEmptyAnswerFromACancelledPrompt) {
  // An empty OK and a cancel both give the text "", so only the cancelled flag separates them.
  QtPlatform platform;
  PromptRequest r{"Output format", "Output Format", "1", 1400, 4000};
  answerNextPrompt([](QInputDialog* d) {
    d->setTextValue(QString());
    d->accept();
  });
  PromptResult empty = platform.promptResult(r);
  EXPECT_EQ(empty.text, "");
  EXPECT_FALSE(empty.cancelled);
  answerNextPrompt([](QInputDialog* d) { d->accept(); });
  PromptResult given = platform.promptResult(r);
  EXPECT_EQ(given.text, "1");
  EXPECT_FALSE(given.cancelled);
  answerNextPrompt([](QInputDialog* d) { d->reject(); });
  PromptResult cancelled = platform.promptResult(r);
  EXPECT_EQ(cancelled.text, "");
  EXPECT_TRUE(cancelled.cancelled);
  answerNextPrompt([](QInputDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_TRUE(platform.promptResult(r).cancelled) << "Escape cancels";
  answerNextPrompt([](QInputDialog* d) { d->close(); });
  EXPECT_TRUE(platform.promptResult(r).cancelled) << "the close box cancels";
}

// Answers the prompts to come, one after another, each once it is open.
void answerPrompts(std::vector<std::function<void(QInputDialog*)>> acts) {
  // Ends the chain: each step hands on a list one act shorter until none is left.
  if (acts.empty()) return;
  // The lambda is mutable because it shortens its own captured copy of the list.
  QTimer::singleShot(20, [acts]() mutable {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      answerPrompts(acts);  // the next prompt is not open yet
      return;
    }
    // Copied out first, since the erase destroys the front element.
    auto act = acts.front();
    acts.erase(acts.begin());
    // The timer for the remaining acts is armed before this act closes the dialog, so it is
    // already pending when the program goes on to its next prompt.
    answerPrompts(acts);
    act(dialog);
  });
}

// In the Qt window the format prompt is modal over KAVRO4: Cancel there ends
// the program and its window, while OK with nothing typed asks again.
TEST_F(QtFixture, CancelAtKavroFormatPromptEndsTheProgramAndItsWindow) {
  QtPlatform platform;
  KavroProgram program(platform);
  FormWindow window(program.form(), &program.form());
  platform.setWindow(&window);
  window.show();
  // Connected before the form opens, so that an end during open() is counted.
  QSignalSpy ended(&window, &FormWindow::formEnded);
  std::vector<QString> titles;
  auto note = [&titles](QInputDialog* d) { titles.push_back(d->windowTitle()); };
  // Three prompts are expected: the folder accepted as it stands, the format answered with
  // nothing, then the format cancelled. The fourth act runs only if yet another prompt opens, and
  // fails the test.
  answerPrompts({[note](QInputDialog* d) { note(d); d->accept(); },
                 [note](QInputDialog* d) { note(d); d->setTextValue(QString()); d->accept(); },
                 [note](QInputDialog* d) { note(d); d->reject(); },
                 [&program](QInputDialog* d) {
                   ADD_FAILURE() << "the format prompt came again after Cancel";
                   program.form().close();
                   d->reject();
                 }});
  // The prompts are answered from timers while this call runs, so the checks below see the
  // finished session.
  program.form().open();
  // The second "Output Format" is the repeat after the empty answer; nothing follows the cancel.
  EXPECT_EQ(titles, (std::vector<QString>{"Input", "Output Format", "Output Format"}));
  EXPECT_TRUE(program.form().closed());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(program.outputType(), OutputFormat::Invalid);
}

TEST_F(QtFixture, TheClipboardIsTheSystemsAndCanBeCleared) {
  QtPlatform platform;
  // Set through Qt rather than the platform, to show that both use the same clipboard; the
  // trailing space must survive.
  QApplication::clipboard()->setText("CR903235 ");
  EXPECT_EQ(platform.clipboardText(), "CR903235 ");
  platform.clearClipboard();
  EXPECT_EQ(platform.clipboardText(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(QtFixture, DateAndTimeAreShortTexts) {
  QtPlatform platform;
  // Only the shape is checked, as the values follow the clock. Month and day need two digits:
  // 2001/02/03 matches, 2001/2/3 does not.
  EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d{2}/\\d{2}$").match(QString::fromStdString(platform.dateText())).hasMatch());
  EXPECT_TRUE(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}$").match(QString::fromStdString(platform.timeText())).hasMatch());
}

}  // namespace
}  // namespace lyrd
