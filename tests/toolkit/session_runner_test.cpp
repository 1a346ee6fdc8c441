/*
 * Replays short session scripts against a small test window and checks the exit status, the
 * transcript and the state the form is left in. Each script goes through runSessionScript, which
 * builds the program from the test window's factory, writes what happens to a stream and hands
 * back the session. The window opens before the first command, so transcripts begin with "List1|
 * opened". Answers must be queued ahead of the click that raises the prompt, and a script error
 * ends the run with status 2.
 */
#include "frontends/script/session_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "test_window.h"

namespace lyrd {
namespace {

// The session is kept beside the result so that a test can still ask the form for its controls
// after the script has ended.
struct SessionRun {
  ScriptResult result;
  std::string transcript;
  ScriptSession session;
};

// Every call starts a new program, so no control state passes from one run to the next. Default
// answers are not asked for, so a prompt without a queued answer is an error.
SessionRun run(const std::string& script) {
  SessionRun r;
  std::ostringstream out;
  r.result = runSessionScript(script, testwin::testProgramFactory(), out, &r.session);
  r.transcript = out.str();
  return r;
}

TEST(SessionRunner, PromptsTakeQueuedAnswersAndTheTranscriptShowsThem) {
  SessionRun r = run(
      "# a comment\n"
      "date 2026/12/20\n"
      "time 10:11:12\n"
      "clipboard  CR1 \n"
      "answer two words \n"
      "click Command1\n"
      "cancel\n"
      "click Command1\n"
      "answer\n"
      "click Command1\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  // One blank after the command word is the separator and the rest is kept: "clipboard  CR1 "
  // gives " CR1 ". A cancel and an empty answer both reach the program as empty text and differ
  // only in the "cancel|" and "answer|" lines.
  EXPECT_EQ(r.transcript,
            "List1| opened\n"
            "prompt| Question | Line one\\nLine two | yes\n"
            "answer| two words \n"
            "Text1= got\\ntwo words \n"
            "List1| answer=[two words ] clip=[ CR1 ] 2026/12/20 10:11:12\n"
            "prompt| Question | Line one\\nLine two | yes\n"
            "cancel|\n"
            "Text1= got\\n\n"
            "List1| answer=[] clip=[ CR1 ] 2026/12/20 10:11:12\n"
            "prompt| Question | Line one\\nLine two | yes\n"
            "answer| \n"
            "List1| answer=[] clip=[ CR1 ] 2026/12/20 10:11:12\n");
}

// The clipboard text is written as the transcript writes values: "\n" is a
// line break and "\\" one backslash; other backslashes stay as they are.
TEST(SessionRunner, ClipboardTextTakesLineBreaksAndBackslashesAsTheTranscriptWritesThem) {
  // In "two\\nothing", as the script holds it, the pair of backslashes is taken first and gives
  // one, so the n after it stays a letter and makes no line break. A single backslash at the end
  // has nothing to pair with and stays.
  const struct {
    const char* written;
    const char* clipboard;
  } cases[] = {
      {"CR903235\\n", "CR903235\n"},
      {"a\\nb\\n", "a\nb\n"},
      {"D:\\LYRD\\Working", "D:\\LYRD\\Working"},
      {"two\\\\nothing", "two\\nothing"},
      {"end\\", "end\\"},
      {"\ttab\t", "\ttab\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // The empty answer is there only for the prompt that Command1 raises; the clipboard text is
    // then read from the line the click adds to List1.
    SessionRun r = run(std::string("clipboard ") + c.written + "\nanswer\nclick Command1\n");
    ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
    EXPECT_NE(r.transcript.find(std::string("clip=[") + c.clipboard + "]"), std::string::npos) << r.transcript;
  }
}

TEST(SessionRunner, DumpShowsStateAndHiddenControls) {
  // A dump works on hidden controls too, whereas a click on the hidden Command2 ends a run with
  // status 2.
  SessionRun r = run("click Command5\ndump Command9\ndump Frame1\ndump optC\ndump List1\ndump Command2\ndump Timer1\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  EXPECT_NE(r.transcript.find("Command9= In frame\nCommand9 hidden\n"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("Frame1= Options\nFrame1 hidden\n"), std::string::npos);
  EXPECT_NE(r.transcript.find("optC= C\noptC unchecked\n"), std::string::npos);
  EXPECT_NE(r.transcript.find("List1| opened\n"), std::string::npos);
  EXPECT_NE(r.transcript.find("Command2= Hidden\nCommand2 hidden\n"), std::string::npos);
  EXPECT_NE(r.transcript.find("Timer1= interval 0 disabled\n"), std::string::npos);
}

TEST(SessionRunner, OptionButtonsAreExclusiveWithinTheirFrameAndCheckBoxesToggle) {
  // optC is clicked between the two buttons of the other frame, so it would lose its mark if the
  // buttons were exclusive across the whole window.
  SessionRun r = run("click optA\nclick optC\nclick optB\nclick Check1\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  Form& f = r.session.program->form();
  EXPECT_FALSE(f.isChecked("optA"));
  EXPECT_TRUE(f.isChecked("optB"));
  EXPECT_TRUE(f.isChecked("optC"));  // another container: not affected
  EXPECT_TRUE(f.isChecked("Check1"));
  EXPECT_NE(r.transcript.find("List1| optA clicked\n"), std::string::npos);
  // Two clicks in a new window bring the box back to unchecked. Had the mark of the first run
  // carried over, it would end checked.
  r = run("click Check1\nclick Check1\n");
  EXPECT_FALSE(r.session.program->form().isChecked("Check1"));
}

TEST(SessionRunner, SelectClicksAnItemByItsExactText) {
  SessionRun r = run("select List1 opened\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  EXPECT_NE(r.transcript.find("Text1= picked opened\n"), std::string::npos);
  // The blank at the end belongs to the item's text, so it is not trimmed and nothing matches.
  r = run("select List1 opened \n");
  EXPECT_EQ(r.result.exitStatus, 2);
  EXPECT_NE(r.result.error.find("no item 'opened '"), std::string::npos) << r.result.error;
}

TEST(SessionRunner, EventsRunOneAtATime) {
  // The one "tick" in the list comes from the script's own tick command, which runs after the
  // click and its nested event are done.
  SessionRun r = run("click Command6\ntick Timer1\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  // The nested click ran after the event; the tick inside it was dropped.
  EXPECT_EQ(r.session.program->form().listItems("List1"),
            (std::vector<std::string>{"opened", "nested start", "nested end", "tick"}));
  EXPECT_FALSE(r.session.program->form().isShown("Command9"));
}

struct ErrorCase {
  const char* script;
  const char* message;
};

TEST(SessionRunner, ScriptErrorsEndTheRunWithStatusTwo) {
  const std::vector<ErrorCase> cases = {
      {"click Command1\n", "no answer queued"},
      {"click Nothing\n", "'Nothing' is no control of window TESTWIN"},
      {"click Command2\n", "'Command2' is hidden"},
      {"click Command5\nclick Command9\n", "'Command9' is hidden"},
      {"click List1\n", "not a button"},
      {"frobnicate x\n", "unknown command 'frobnicate'"},
      {"tick Command1\n", "not a timer"},
      {"click Command4\nclick Command1\n", "window has been closed"},
  };
  for (const auto& c : cases) {
    SessionRun r = run(c.script);
    EXPECT_EQ(r.result.exitStatus, 2) << c.script;
    // Only a part of the message is compared, so it may carry more around it, and the script is
    // printed to tell the cases apart.
    EXPECT_NE(r.result.error.find(c.message), std::string::npos) << c.script << " -> " << r.result.error;
  }
}

// Closing the window is a normal end with status 0; only a further command to it, as in the last
// error case, gives status 2. The form can still be asked whether it is closed.
TEST(SessionRunner, EndingTheProgramClosesTheWindow) {
  SessionRun r = run("click Command4\n");
  EXPECT_EQ(r.result.exitStatus, 0);
  EXPECT_TRUE(r.session.program->form().closed());
}

TEST(SessionRunner, AScriptWithoutEventsStillOpensTheWindow) {
  SessionRun r = run("");
  // The opening of the window writes its line without any command.
  EXPECT_EQ(r.result.exitStatus, 0);
  EXPECT_EQ(r.transcript, "List1| opened\n");
}

TEST(SessionRunner, DefaultAnswersWhenAsked) {
  std::ostringstream out;
  ScriptSession s;
  // The last argument lets a prompt with an empty queue take its default, here "yes". The same
  // script without it fails with "no answer queued".
  ScriptResult res = runSessionScript("click Command1\n", testwin::testProgramFactory(), out, &s, true);
  EXPECT_EQ(res.exitStatus, 0);
  EXPECT_NE(out.str().find("answer| yes\n"), std::string::npos);
}


// A script saved with CR or CR LF line ends, or with a byte-order mark,
// replays as the same script with LF line ends does.
TEST(SessionRunner, AnyLineEndAndAByteOrderMarkGiveTheSameSession) {
  // The comment line comes first on purpose of the check: if CR did not end a line, the whole
  // script would be one comment, and if the byte-order mark stayed, the "#" would not be the first
  // character. Either would change the transcript or the status.
  const std::string lf = "# a comment\ndate 2026/12/20\ntime 10:11:12\nanswer two words\nclick Command1\n";
  const SessionRun plain = run(lf);
  ASSERT_EQ(plain.result.exitStatus, 0) << plain.result.error;
  auto with = [&lf](const std::string& end) {
    std::string s;
    // Puts the given line end in place of each LF and copies every other character.
    for (char c : lf) s += c == '\n' ? end : std::string(1, c);
    return s;
  };
  for (const std::string& script : {with("\r"), with("\r\n"), "\xEF\xBB\xBF" + lf, "\xEF\xBB\xBF" + with("\r")}) {
    const SessionRun r = run(script);
    EXPECT_EQ(r.result.exitStatus, 0) << r.result.error;
    EXPECT_EQ(r.transcript, plain.transcript);
  }
}

}  // namespace
}  // namespace lyrd

namespace lyrd {
namespace {

TEST(SessionRunner, PictureSavesTheDisplayListAsSvgAndPng) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("lyrd_picture_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The ending picks the format, and the capitals in "fig.PNG" check that its case does not
  // matter.
  std::string svg = (dir / "fig.svg").string(), png = (dir / "fig.PNG").string();
  SessionRun r = run("click Command3\npicture " + svg + "\npicture " + png + "\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  std::ifstream s(svg);
  std::string text((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<line"), std::string::npos);
  EXPECT_NE(text.find("<circle"), std::string::npos);
  EXPECT_NE(text.find("Fe1"), std::string::npos);
  std::ifstream p(png, std::ios::binary);
  char sig[8] = {};
  p.read(sig, 8);
  // A PNG file begins with a byte that is no letter, followed by the letters PNG, so the
  // comparison starts at the second byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // An ending that names neither format is a script error, not a picture in some default format.
  r = run("picture " + (dir / "fig.bmp").string() + "\n");
  EXPECT_EQ(r.result.exitStatus, 2);
  fs::remove_all(dir);
}



}  // namespace
}  // namespace lyrd
