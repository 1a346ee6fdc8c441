#include <gtest/gtest.h>

#include <chrono>

#include "kavro_fixture.h"
#include "shared/conventions/text.h"

namespace lyrd::kavrotest {
namespace {

const char* kEntries =
    "* a comment line\r\n"
    "CR000001B0111FIRST\r\n"
    "CR903235A0111ACTA C            ACTA CRYST. *\r\n"
    "CR903235B0111SODIUM CHLORIDE\r\n"
    "CR000002B0111THIRD\r\n"
    "CR999000B0111LAST ONE\r\n";

TEST_F(KavroSessionTest, StartUpTracesAndPrompts) {
  ScriptResult r = run("answer D:\\LYRD\nanswer 1\ndump Text1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List1| Program KAVRO4  Ver. 4.1 (2012.04.16)"));
  EXPECT_TRUE(has("Text2= Number of Space Group Data = 3" + std::string(22, ' ') +
                  "          Number of Journal Code Data = 1"));
  EXPECT_TRUE(has("prompt| Input | データなどの入っているフォルダーの名前を入れて\\n\\n右上の 'OK' をクリックしてください  | D:\\LYRD"));
  EXPECT_TRUE(has("List2| ID1 = D:\\LYRD"));
  EXPECT_TRUE(has("List2| ID2 = D:\\LYRD\\Working"));
  EXPECT_TRUE(has("prompt| Output Format | 出力ファイルのデータ形式を指定してください\\n\\n 1 なら　標準形式、　2 なら　ＣＩＦ形式、\\n 3 なら　JICST 形式 | 1"));
  EXPECT_TRUE(has("List2| Type of Output Data = 標準形式"));
  EXPECT_TRUE(has("Text1= START ボタンをクリックしてください"));
  EXPECT_EQ(program().outputType(), OutputFormat::STD);
  EXPECT_TRUE(form().isShown("Command1"));
  EXPECT_TRUE(form().isShown("Command4"));
  EXPECT_FALSE(form().isShown("Command2"));
}

TEST_F(KavroSessionTest, FormatAnswersOtherThanOneTwoThreeAreAskedAgain) {
  // An empty folder answered with OK keeps its meaning; an empty format, a
  // blank before the digit, 4 and x are each asked again.
  ScriptResult r = run("answer\nanswer\nanswer  1\nanswer 4\nanswer x\nanswer 2\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(program().dataFolder(), "");
  EXPECT_EQ(program().workingFolder(), "\\Working");
  EXPECT_TRUE(has("Text3= Error in Output Data Type: (blank) !!"));
  EXPECT_TRUE(has("Text3= Error in Output Data Type:  1"));
  EXPECT_TRUE(has("Text3= Error in Output Data Type: 4"));
  EXPECT_TRUE(has("Text3= Error in Output Data Type: x"));
  EXPECT_EQ(program().outputType(), OutputFormat::CIF);
  EXPECT_TRUE(has("List2| Type of Output Data = CIF-形式"));
  // Once an answer is accepted the red line is gone.
  EXPECT_EQ(form().text("Text3"), "");
  EXPECT_FALSE(form().isShown("Text3"));
  EXPECT_TRUE(form().isShown("Command1"));
}

TEST_F(KavroSessionTest, JicstExtractionCopiesTheEntryLinesUnchanged) {
  put("LYRD/ORSA.txt", kEntries);
  ScriptResult r = run("answer D:\\LYRD\nanswer 3\nclipboard  CR903235 \nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List2| Clipboard.Content =  CR903235 "));
  EXPECT_TRUE(has("List2| ACS(requested) = CR903235"));
  EXPECT_TRUE(has("List2| IOut, ACSQ = 1 CR903235"));
  EXPECT_TRUE(has("List2| Flout = D:\\LYRD\\Working\\CR903235.jst"));
  EXPECT_TRUE(has("List2| Input Data = D:\\LYRD\\ORSA.txt"));
  EXPECT_TRUE(has("Text2= 検索は終りました。　出力件数: NFout = 1"));
  EXPECT_EQ(slurp("LYRD/Working/CR903235.jst"),
            "CR903235A0111ACTA C            ACTA CRYST. *\r\nCR903235B0111SODIUM CHLORIDE\r\n");
  EXPECT_EQ(program().entriesWritten(), 1);
  EXPECT_TRUE(form().isShown("Command1"));
  EXPECT_TRUE(form().isShown("Text4"));
  // The clipboard was cleared, so a second START asks for the number.
  r = run("answer D:\\LYRD\nanswer 3\nclipboard CR903235\nclick Command1\nanswer\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("prompt| Input | 登録番号を入力してください。 | CR903235"));
}

TEST_F(KavroSessionTest, JicstPromptDefaultAndTheEntryAtTheEndOfTheFile) {
  put("LYRD/ORSA.txt", kEntries);
  put("LYRD/ORSB.txt", "AB000005B0111SMALL LETTERS\r\nAB000001B0111OTHER");
  ScriptResult r = run(
      "answer D:\\LYRD\nanswer 3\nclipboard\nanswer CR999000\nclick Command1\n"
      "clipboard ab000005\nclick Command1\nclipboard AB000001\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List2| CPBD read in = CR999000"));
  EXPECT_EQ(slurp("LYRD/Working/CR999000.jst"), "CR999000B0111LAST ONE\r\n");
  EXPECT_TRUE(has("List2| Input Data = D:\\LYRD\\ORSB.txt"));
  // A number typed in small letters is the number in capitals.
  EXPECT_EQ(slurp("LYRD/Working/AB000005.jst"), "AB000005B0111SMALL LETTERS\r\n");
  // The last line of the file has no line break; it is the entry's end all the same.
  EXPECT_EQ(slurp("LYRD/Working/AB000001.jst"), "AB000001B0111OTHER\r\n");
}

// A number that no line of the database holds writes nothing: no junk file
// for a mistyped number, and a report of that name written earlier (from the
// other database file, say) keeps its contents.
TEST_F(KavroSessionTest, AnAbsentNumberWritesNoFileAndSaysSo) {
  put("LYRD/ORSA.txt", kEntries);
  struct Case {
    const char* format;
    const char* file;
    const char* earlier;  // contents of an existing file of that name, nullptr: none
  };
  const Case cases[] = {
      {"3", "LYRD/Working/CR123456.jst", nullptr},
      {"1", "LYRD/Working/CR123456.out", nullptr},
      {"3", "LYRD/Working/CR123456.jst", "CR123456B0111WRITTEN EARLIER\r\n"},
      {"2", "LYRD/Working/CR123456.cif", "data_CR123456\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.earlier ? " existing" : " new"));
    fs::remove(dir_ / c.file);
    if (c.earlier) put(c.file, c.earlier);
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer ") + c.format + "\nclipboard CR123456\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    const std::string message = "Accession number 'CR123456' was not found in D:\\LYRD\\ORSA.txt; no file was written";
    EXPECT_TRUE(has("List3| " + message)) << transcript_;
    EXPECT_EQ(form().text("Text3"), message);
    EXPECT_TRUE(form().isShown("Text3"));
    EXPECT_TRUE(has("Text2= 検索は終りました。　出力件数: NFout = 0"));
    EXPECT_EQ(program().entriesWritten(), 0);
    if (c.earlier) {
      EXPECT_EQ(slurp(c.file), c.earlier);
    } else {
      EXPECT_FALSE(exists(c.file));
    }
    EXPECT_TRUE(form().isShown("Command1"));
    EXPECT_TRUE(form().isShown("Command4"));
  }
  // A number that is found still replaces the earlier file of its name.
  put("LYRD/Working/CR903235.jst", "OLD\r\n");
  ScriptResult r = run("answer D:\\LYRD\nanswer 3\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(slurp("LYRD/Working/CR903235.jst"),
            "CR903235A0111ACTA C            ACTA CRYST. *\r\nCR903235B0111SODIUM CHLORIDE\r\n");
  EXPECT_EQ(form().text("Text3"), "");
}

// A number copied from a list comes with its line end (and sometimes tabs):
// they are removed at both ends like blanks, and the file is named after the
// number alone.
TEST_F(KavroSessionTest, LineBreaksAndTabsAroundTheClipboardNumberAreRemoved) {
  put("LYRD/ORSA.txt", kEntries);
  for (const char* clip : {"CR903235\\n", "CR903235\\n\\n", "\tCR903235\t", " CR903235 \\n", "\\n\t CR903235\t\\n "}) {
    SCOPED_TRACE(clip);
    fs::remove(dir_ / "LYRD/Working/CR903235.jst");
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer 3\nclipboard ") + clip + "\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    EXPECT_TRUE(has("List2| ACS(requested) = CR903235")) << transcript_;
    EXPECT_TRUE(has("List2| Flout = D:\\LYRD\\Working\\CR903235.jst"));
    EXPECT_EQ(slurp("LYRD/Working/CR903235.jst"),
              "CR903235A0111ACTA C            ACTA CRYST. *\r\nCR903235B0111SODIUM CHLORIDE\r\n");
    EXPECT_EQ(program().entriesWritten(), 1);
  }
  // A line break inside separates two numbers, each looked for in turn.
  ScriptResult r = run("answer D:\\LYRD\nanswer 3\nclipboard CR90\\n3235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List3| CR90  NFout = 0"));
  EXPECT_TRUE(has("List3| 3235  NFout = 0"));
  EXPECT_FALSE(exists("LYRD/Working/CR90.jst"));
}

TEST_F(KavroSessionTest, UnsafeAccessionNumbersWriteNoFile) {
  put("LYRD/ORSA.txt", kEntries);
  for (const char* bad : {"..", "CR../x", "CR\\x", "CR:1", "."}) {
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer 3\nclipboard ") + bad + "\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    // The number is taken in capitals, as the database holds numbers.
    EXPECT_NE(transcript_.find("List3| Accession number '" + toUpperLetters(bad) + "' cannot name an output file"),
              std::string::npos)
        << bad << "\n" << transcript_;
    EXPECT_TRUE(form().isShown("Command1")) << bad;
    EXPECT_TRUE(form().isShown("Command4")) << bad;
    EXPECT_TRUE(form().isShown("Text3")) << bad;
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working"));
  EXPECT_FALSE(exists("x.jst"));
  EXPECT_FALSE(exists("LYRD/x.jst"));
}

TEST_F(KavroSessionTest, MissingDatabaseOrWorkingFolderIsReportedAndTheProgramGoesOn) {
  // No ORSA.txt: nothing is created, the message names the path.
  ScriptResult r = run("answer D:\\LYRD\nanswer 3\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(transcript_.find("List3| Cannot open D:\\LYRD\\ORSA.txt"), std::string::npos) << transcript_;
  EXPECT_FALSE(exists("LYRD/Working/CR903235.jst"));
  EXPECT_TRUE(form().isShown("Command1"));
  // The user puts the file in place and presses START again.
  put("LYRD/ORSA.txt", kEntries);
  r = run("answer D:\\LYRD\nanswer 3\nclipboard CR903235\nclick Command1\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(exists("LYRD/Working/CR903235.jst"));
  // No working folder: the output cannot be created.
  fs::remove_all(dir_ / "LYRD" / "Working");
  r = run("answer D:\\LYRD\nanswer 3\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(transcript_.find("List3| Cannot open D:\\LYRD\\Working\\CR903235.jst"), std::string::npos) << transcript_;
  EXPECT_TRUE(form().isShown("Command1"));
}

TEST_F(KavroSessionTest, MissingTablesAreReportedAtStartUp) {
  fs::remove(dir_ / "hmskr.txt");
  fs::remove(dir_ / "SPGR.txt");
  ScriptResult r = run("answer D:\\LYRD\nanswer 1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(transcript_.find("Cannot open hmskr.txt"), std::string::npos);
  EXPECT_NE(transcript_.find("Cannot open SPGR.txt"), std::string::npos);
  EXPECT_TRUE(form().isShown("Text3"));
  EXPECT_TRUE(has("Text2= Number of Space Group Data = 0" + std::string(22, ' ') +
                  "          Number of Journal Code Data = 1"));
}

TEST_F(KavroSessionTest, EnterAgainAndExit) {
  ScriptResult r = run("answer D:\\LYRD\nanswer 1\nclick Command1\nclick Command3\nclick Command4\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("Text2= ’ＥＸＩＴ’ボタンをクリックして\\n始めからやり直してください。"));
  EXPECT_TRUE(form().closed());
}

// 再入力 abandons question mode: GO and the question buttons go away with it,
// so the abandoned questions cannot be run; START opens question entry anew.
TEST_F(KavroSessionTest, EnterAgainHidesGoAndTheQuestionButtons) {
  put("LYRD/ORSA.txt", kEntries);
  const std::string questions = "answer D:\\LYRD\nanswer 1\nclick Command1\nanswer SODIUM\nclick Command5\nclick Command3\n";
  ScriptResult r = run(questions);
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  for (const char* b : {"Command2", "Command3", "Command5", "Command6", "Command7"})
    EXPECT_FALSE(form().isShown(b)) << b;
  EXPECT_TRUE(form().isShown("Command1"));
  EXPECT_TRUE(form().isShown("Command4"));
  r = run(questions + "click Command2\n");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.error.find("'Command2' is hidden"), std::string::npos) << r.error;
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working"));
  // START after 再入力 clears the questions and shows the buttons again.
  r = run(questions + "click Command1\nclick Command2\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List1| KHN at QEnd = 0"));
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working"));
}

// The format prompt is modal: cancelling it is the user's way out, and ends
// the program as EXIT does. An empty answer given with OK asks again.
TEST_F(KavroSessionTest, CancelAtTheFormatPromptEndsTheProgram) {
  ScriptResult r = run("answer D:\\LYRD\ncancel\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(form().closed());
  EXPECT_TRUE(has("cancel|"));
  EXPECT_FALSE(has("List2| Type of Output Data = "));
  EXPECT_EQ(program().outputType(), OutputFormat::Invalid);
  // After an empty answer and its error, Cancel still ends it.
  r = run("answer D:\\LYRD\nanswer\ncancel\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("Text3= Error in Output Data Type: (blank) !!"));
  EXPECT_TRUE(form().closed());
  // Nothing can be clicked once the program has ended.
  r = run("answer D:\\LYRD\ncancel\nclick Command1\n");
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.error.find("closed during its start-up"), std::string::npos) << r.error;
  // Cancel at the data-folder prompt ends the program too: with no folder
  // the first START would only fail.
  r = run("cancel\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(form().closed());
  EXPECT_FALSE(has("List2| ID1 = "));
  EXPECT_FALSE(has("prompt| Output Format"));
  r = run("cancel\nclick Command1\n");
  EXPECT_EQ(r.exitStatus, 2);
}

// A format answer of 4 is asked again; the answer given then holds.
TEST_F(KavroSessionTest, FormatFourIsAskedAgainAndTheNextAnswerHolds) {
  put("LYRD/ORSA.txt", kEntries);
  ScriptResult r = run("answer D:\\LYRD\nanswer 4\nanswer 3\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("Text3= Error in Output Data Type: 4"));
  EXPECT_FALSE(has("List3| Error in Output Format"));
  EXPECT_TRUE(exists("LYRD/Working/CR903235.jst"));
}

}  // namespace
}  // namespace lyrd::kavrotest

namespace lyrd::kavrotest {
namespace {

TEST_F(KavroSessionTest, SpgrIsReadAgainWhenItChangesAndMissingItIsSaid) {
  put("LYRD/ORSA.txt", "CR903235E0110        14P 21/c\r\n");
  ScriptResult r = run("answer D:\\LYRD\nanswer 1\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(slurp("LYRD/Working/CR903235.out").find("XYZL =  4  x,-y+1/2,z+1/2\r\n"), std::string::npos);
  // A changed table is read again at the next START; a removed one is reported there.
  put("SPGR.txt", "P21/c 14\r\n2\r\nx,y,z\r\n-x,-y,-z\r\n");
  fs::last_write_time(dir_ / "SPGR.txt", fs::file_time_type::clock::now() + std::chrono::seconds(5));
  session_.platform->setClipboard("CR903235");
  ASSERT_TRUE(form().click("Command1"));
  EXPECT_EQ(slurp("LYRD/Working/CR903235.out").find("XYZL =  4"), std::string::npos);
  EXPECT_NE(slurp("LYRD/Working/CR903235.out").find("XYZL =  2  -x,-y,-z\r\n"), std::string::npos);
  // Without the table nothing is written: the good file stays as it was.
  fs::remove(dir_ / "SPGR.txt");
  session_.platform->setClipboard("CR903235");
  ASSERT_TRUE(form().click("Command1"));
  EXPECT_NE(form().listItems("List3").back().find("Reference table not read: SPGR.txt"), std::string::npos);
  EXPECT_NE(form().text("Text3").find("SPGR.txt"), std::string::npos);
  EXPECT_NE(slurp("LYRD/Working/CR903235.out").find("XYZL =  2  -x,-y,-z\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lyrd::kavrotest
