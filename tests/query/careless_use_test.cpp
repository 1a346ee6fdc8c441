// The query program as a user meets it at its edges: missing reference
// tables, questions that cannot be read, cancelled prompts and clipboards
// that hold no single number. Each action that cannot do what it was asked
// writes nothing, replaces nothing and reports no success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavro_fixture.h"

namespace lyrd::kavrotest {
namespace {

// The sample database and the shipped tables, in the scratch folder.
class CarelessUseTest : public KavroSessionTest {
 protected:
  // The base SetUp has to run first: it sets dir_ and creates LYRD, which the copies go into. It
  // also writes small tables under the same three names, so without overwrite_existing the copies
  // would fail.
  void SetUp() override {
    KavroSessionTest::SetUp();
    const fs::path data = LYRD_DATA_DIR;
    for (const char* t : {"hmskr.txt", "Code-N.txt", "SPGR.txt"})
      fs::copy_file(data / t, dir_ / t, fs::copy_options::overwrite_existing);
    for (const char* db : {"ORSA.txt", "ORSB.txt"})
      fs::copy_file(data / "LYRD" / db, dir_ / "LYRD" / db, fs::copy_options::overwrite_existing);
  }
  // The search resumes one character after each hit, so overlapping occurrences are counted as
  // well.
  std::size_t count(const std::string& text) const {
    std::size_t n = 0;
    for (std::size_t p = transcript_.find(text); p != std::string::npos; p = transcript_.find(text, p + 1)) ++n;
    return n;
  }
};

TEST_F(CarelessUseTest, WithoutTheTablesStartAndGoWriteNothing) {
  // The two leading answers go to the start-up prompts, data folder and then format: 1 gives .out,
  // 2 gives .cif and 3 gives .jst. An answer stands before the click whose prompt takes it.
  ScriptResult r = run("answer D:\\LYRD\nanswer 2\nclipboard CR903241\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  const std::string good = slurp("LYRD/Working/CR903241.cif");
  // The baseline must hold the symmetry positions and the journal code. Otherwise a file written
  // without the tables might equal it, and the comparison below would prove nothing.
  ASSERT_NE(good.find("_symmetry_equiv_pos_as_xyz"), std::string::npos);
  ASSERT_NE(good.find("_journal_coden"), std::string::npos);

  struct Case {
    std::vector<const char*> removed;
    const char* format;
    std::vector<const char*> named;  // in the message
  };
  // In the first case hmskr.txt is gone too, but the message is not required to name it, as
  // extraction by number is expected to miss just the other two. The last case uses format 1, so
  // its output would be a .out file.
  const std::vector<Case> cases = {
      {{"SPGR.txt", "hmskr.txt", "Code-N.txt"}, "2", {"SPGR.txt", "Code-N.txt"}},
      {{"SPGR.txt"}, "2", {"SPGR.txt"}},
      {{"Code-N.txt"}, "1", {"Code-N.txt"}},
  };
  const std::string tables = (dir_ / "tables").string();
  fs::create_directories(tables);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.front());
    // The tables are moved aside and put back at the end of the pass, so each case lacks just its
    // own. A failed ASSERT leaves them moved, which does no harm to other tests because TearDown
    // deletes the whole scratch folder.
    for (const char* t : c.removed) fs::rename(dir_ / t, fs::path(tables) / t);
    r = run(std::string("answer D:\\LYRD\nanswer ") + c.format + "\nclipboard CR903241\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    // The good file is left as it was, and no count of a written entry is shown.
    EXPECT_EQ(slurp("LYRD/Working/CR903241.cif"), good);
    // The runs so far wrote CIF, so a .out file here could come only from the format 1 case going
    // ahead without its table.
    EXPECT_FALSE(exists("LYRD/Working/CR903241.out"));
    EXPECT_EQ(transcript_.find("NFout = 1"), std::string::npos);
    const std::string& shown = form().text("Text3");
    EXPECT_TRUE(form().isShown("Text3"));
    for (const char* t : c.named) EXPECT_NE(shown.find(t), std::string::npos) << shown;
    // The message must also give the folder where the tables were looked for, which is the current
    // folder, dir_.
    EXPECT_NE(shown.find(dir_.string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("nothing was written"), std::string::npos) << shown;
    EXPECT_TRUE(form().isShown("Command1"));
    for (const char* t : c.removed) fs::rename(fs::path(tables) / t, dir_ / t);
  }

  // GO as well; hmskr.txt is needed there for a space-group question.
  fs::rename(dir_ / "hmskr.txt", fs::path(tables) / "hmskr.txt");
  // With no number on the clipboard, Command1 leads to the questions instead of an extraction.
  // Command7 then takes the space group and Command2 is GO.
  r = run("answer D:\\LYRD\nanswer 2\nclipboard\nclick Command1\nanswer Fd-3m\nclick Command7\nclick Command2\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(form().text("Text3").find("hmskr.txt"), std::string::npos) << form().text("Text3");
  // A refused search must not end with the closing line of a search that ran and found 0 entries.
  EXPECT_FALSE(has("Text2=  検索を　終了しました。　出力件数　＝　0"));
  EXPECT_FALSE(exists("LYRD/Working/AM000003.cif"));
  fs::rename(fs::path(tables) / "hmskr.txt", dir_ / "hmskr.txt");
  // SPGR.txt is not moved back after this, so the .jst run at the end of the test is also made
  // without it.
  fs::rename(dir_ / "SPGR.txt", fs::path(tables) / "SPGR.txt");
  r = run("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nanswer Ni-Al2-O4\nclick Command6\nclick Command2\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(form().text("Text3").find("SPGR.txt"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working") || !exists("LYRD/Working/AM000003.out"));

  // Record lines need no table.
  r = run("answer D:\\LYRD\nanswer 3\nclipboard CR903241\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(exists("LYRD/Working/CR903241.jst"));
}

TEST_F(CarelessUseTest, AQuestionThatCannotBeReadIsNotSearched) {
  struct Case {
    const char* button;
    const char* question;
    const char* shown;  // in Text3
  };
  // The formula cases fail in different ways: no hyphens, unknown element symbols, and a space in
  // place of a hyphen. The hint is the same fixed example for all three, not a corrected form of
  // what was typed.
  const std::vector<Case> cases = {
      {"Command6", "NiAl2O4", "Ni-Al2-O4"},
      {"Command6", "Xq2-O3p", "Ni-Al2-O4"},
      {"Command6", "Ni-Al2 O4", "Ni-Al2-O4"},
      {"Command7", "Xq2", "names a space group"},
      {"Command7", "P21/q, Zz", "names a space group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    // An entry extracted first: no message of the question may name it.
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer 1\nclipboard CR903259\nclick Command1\n") +
                         "clipboard\nclick Command1\nanswer " + c.question + "\nclick " + c.button +
                         "\nclick Command2\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    // CR903259 rightly appears in the transcript of the extraction, so only the part from the GO
    // click on is examined. If that click is not in the transcript, the part starts at the last
    // question heading; one of the two must be present, since substr throws on npos.
    const std::string afterGo = transcript_.substr(transcript_.find("click| Command2") != std::string::npos
                                                       ? transcript_.find("click| Command2")
                                                       : transcript_.rfind("List3| [ 質問文 ]"));
    EXPECT_EQ(afterGo.find("CR903259"), std::string::npos) << afterGo;
    EXPECT_NE(form().text("Text3").find(c.shown), std::string::npos) << form().text("Text3");
    EXPECT_NE(form().text("Text3").find("nothing was searched"), std::string::npos) << form().text("Text3");
    EXPECT_TRUE(form().isShown("Text3"));
    EXPECT_EQ(afterGo.find("検索を　終了しました"), std::string::npos);
    EXPECT_FALSE(exists("LYRD/Working/AM000003.out"));
    // The count must be 0 even though the same session has just extracted CR903259, so it may not
    // carry over from the earlier action.
    EXPECT_EQ(program().entriesWritten(), 0);
    EXPECT_TRUE(form().isShown("Command1"));
  }
  // The form the hint names is read and searched.
  ScriptResult r = run("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nanswer Ni-Al2-O4-X\nclick Command6\n"
                       "click Command2\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  // The closing line is built from the program's own counter, so the two must agree; the next
  // check rules out agreement on 0.
  EXPECT_TRUE(has("Text2=  検索を　終了しました。　出力件数　＝　" + std::to_string(program().entriesWritten())));
  EXPECT_GT(program().entriesWritten(), 0);
}

TEST_F(CarelessUseTest, CancelAtAQuestionPromptChangesNothing) {
  struct Case {
    const char* button;
    const char* answer;
    const char* trace;
  };
  const std::vector<Case> cases = {
      {"Command5", "augite", "List3| QN = augite"},
      {"Command6", "K2-O4-S", "List3| QC = K2-O4-S"},
      {"Command7", "Fd-3m", "List3| QS = Fd-3m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    // This run asks the question once and gives the count to compare with. It must be above 0,
    // because a cleared question gives 0, as the last run of the pass shows, and the two outcomes
    // could not be told apart.
    ScriptResult once = run(std::string("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nanswer ") + c.answer +
                            "\nclick " + c.button + "\nclick Command2\n");
    ASSERT_EQ(once.exitStatus, 0) << once.error;
    const int found = program().entriesWritten();
    ASSERT_GT(found, 0);
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nanswer ") + c.answer +
                         "\nclick " + c.button + "\ncancel\nclick " + c.button + "\nclick Command2\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    // The question is listed for the first prompt and not again for the cancelled one. The added
    // line break keeps a longer line with the same beginning from being counted.
    EXPECT_EQ(count(std::string(c.trace) + "\n"), 1u);
    EXPECT_EQ(program().entriesWritten(), found);
    // An empty answer with OK still clears the question.
    r = run(std::string("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nanswer ") + c.answer + "\nclick " +
            c.button + "\nanswer\nclick " + c.button + "\nclick Command2\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    EXPECT_EQ(program().entriesWritten(), 0);
  }
}

TEST_F(CarelessUseTest, ALongClipboardIsRefusedAtOnce) {
  std::string big = "Spinel, the mineral MgAl2O4, is ";
  while (big.size() < 400 * 1024) big += "a cubic oxide with the structure type of its own name; ";
  ScriptResult r = run("answer D:\\LYRD\nanswer 2\nclipboard " + big + "\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  // The message quotes the first 40 bytes. Here the opening phrase takes 32 and "a cubic " the
  // other 8, so the quotation ends in a space before the dots.
  const std::string quoted = "'" + big.substr(0, 40) + "...'";
  EXPECT_NE(form().text("Text3").find(quoted), std::string::npos) << form().text("Text3");
  EXPECT_LT(form().text("Text3").size(), 200u);
  // Nothing long is listed, nothing is read or written.
  EXPECT_LT(transcript_.size(), 8000u);
  EXPECT_TRUE(form().listItems("List1").empty());
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working"));
  EXPECT_TRUE(form().isShown("Command1"));
  EXPECT_TRUE(form().isShown("Command4"));
  // The quotation ends at a whole character.
  const std::string japanese = "登録番号を入力してください。登録番号を入力してください。";
  r = run("answer D:\\LYRD\nanswer 2\nclipboard " + japanese + "\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  const std::string& shown = form().text("Text3");
  // The search for the closing mark includes the three dots, so the check after it also proves
  // that the text was shortened.
  const std::size_t open = shown.find('\'') + 1, close = shown.find("...'", open);
  ASSERT_NE(close, std::string::npos) << shown;
  const std::string cut = shown.substr(open, close - open);
  EXPECT_EQ(japanese.compare(0, cut.size(), cut), 0) << shown;
  EXPECT_LE(cut.size(), 40u);
  // Each of these characters takes 3 bytes in UTF-8, so 40 bytes would end inside the 14th and a
  // whole-character cut is at most 39. A byte of the form 10xxxxxx right after the cut would mean
  // that a character was split.
  EXPECT_NE(static_cast<unsigned char>(japanese[cut.size()]) & 0xC0, 0x80) << shown;
  // Nine characters are more than any number.
  r = run("answer D:\\LYRD\nanswer 2\nclipboard CR9032355\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  // The quote closes directly after the number: a text this short is shown whole, without dots.
  EXPECT_NE(form().text("Text3").find("'CR9032355'"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working"));
}

TEST_F(CarelessUseTest, SeveralNumbersInTheClipboardAreEachExtracted) {
  // The doubled backslash hands the script the two characters \n, since a real line break would
  // end the clipboard command. The tabs are real ones. Blank lines and outer spaces must not count
  // as numbers.
  for (const char* clip : {"CR903235\\nCR903241\\nAM000003", "CR903235 CR903241\tAM000003",
                           "\tCR903235 \\n CR903241\\n\\nAM000003\\n"}) {
    SCOPED_TRACE(clip);
    // Emptying the folder keeps files from the previous clipboard form from satisfying the checks
    // of this one.
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer 2\nclipboard ") + clip + "\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    for (const char* acc : {"CR903235", "CR903241", "AM000003"}) {
      EXPECT_TRUE(exists(std::string("LYRD/Working/") + acc + ".cif")) << acc;
      EXPECT_TRUE(has(std::string("List3| ") + acc + "  NFout = 1")) << acc;
      EXPECT_TRUE(has(std::string("List2| ACS(requested) = ") + acc)) << acc;
    }
    // Each number has its own line with NFout = 1, while the counter and the closing text give the
    // sum, 3.
    EXPECT_EQ(program().entriesWritten(), 3);
    EXPECT_EQ(form().text("Text2"), "検索は終りました。　出力件数: NFout = 3");
    EXPECT_TRUE(form().isShown("Command1"));
    EXPECT_TRUE(form().isShown("Command4"));
    EXPECT_TRUE(form().isShown("Text4"));
  }
  // A number that is not in the database gets its line too.
  ScriptResult r = run("answer D:\\LYRD\nanswer 2\nclipboard CR903235\\nCR000000\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List3| CR000000  NFout = 0"));
  // The missing number adds its line with NFout = 0 but nothing to the total, and it does not stop
  // CR903235 from being written.
  EXPECT_EQ(program().entriesWritten(), 1);
}

}  // namespace
}  // namespace lyrd::kavrotest
