// The query window as users met it: a number that stands in two places of
// the database, numbers in small letters, the start-up without the tables,
// Cancel at the number prompt and 再入力, each through the session runner.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kavro_fixture.h"

namespace lyrd::kavrotest {
namespace {

class WindowMendsTest : public KavroSessionTest {
 protected:
  void SetUp() override {
    KavroSessionTest::SetUp();
    useSampleData();
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The database with the lines of `acc` in `copies` places, another entry between each two.
  void repeat(const std::string& acc, int copies) {
    std::string orsa = slurp("LYRD/ORSA.txt"), lines, other;
    std::istringstream in(orsa);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind(acc, 0) == 0) lines += l + "\n";
      else if (l.rfind("CR903241", 0) == 0) other += l + "\n";
    }
    for (int i = 1; i < copies; ++i) orsa += other + lines;
    put("LYRD/ORSA.txt", orsa);
  }
};

TEST_F(WindowMendsTest, ANumberInSeveralPlacesIsWrittenOnceForEachWithItsUncertaintiesJoinedOnce) {
  ScriptResult r = run("answer D:\\LYRD\nanswer 2\nclipboard CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  const std::string once = slurp("LYRD/Working/CR903235.cif");
  ASSERT_NE(once.find(")"), std::string::npos) << "the entry gives uncertainties";
  EXPECT_FALSE(has("List3| Accession number 'CR903235' stands in 1 places"));

  for (const char* format : {"2", "1"}) {
    repeat("CR903235", 3);
    r = run(std::string("answer D:\\LYRD\nanswer ") + format + "\nclipboard CR903235\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    const std::string file = slurp(std::string("LYRD/Working/CR903235.") + (format[0] == '2' ? "cif" : "out"));
    // Never a second uncertainty on a value: ")(" or two of them in one text.
    EXPECT_EQ(file.find(")("), std::string::npos) << format;
    EXPECT_FALSE(std::regex_search(file, std::regex("\\([0-9]+\\)[0-9.]*\\("))) << format;
    EXPECT_EQ(count(transcript_, "Accession number 'CR903235' stands in 3 places of D:\\LYRD\\ORSA.txt"), 1)
        << format;
    EXPECT_TRUE(has("Text2= 検索は終りました。　出力件数: NFout = 3")) << format;
    if (format[0] == '2') {
      EXPECT_EQ(count(file, "data_CR903235"), 3);
      // Each block holds the cell as the entry written alone, and every atom
      // row of the copies before it as it was written there: the first
      // atom's row stands once in the first block, twice in the second,
      // three times in the third.
      std::smatch cell, atom;
      ASSERT_TRUE(std::regex_search(once, cell, std::regex("_cell_length_a[^\r]*\r\n")));
      EXPECT_EQ(count(file, cell.str()), 3);
      ASSERT_TRUE(std::regex_search(once, atom, std::regex("\n Hg1 [^\r]*\r\n")));
      EXPECT_NE(atom.str().find(")"), std::string::npos) << atom.str();
      EXPECT_EQ(count(file, atom.str()), 1 + 2 + 3) << atom.str();
    }
    useSampleData();
  }
}

TEST_F(WindowMendsTest, NumbersInSmallLettersAreFoundAsTheNumbersInCapitals) {
  ScriptResult r = run("answer D:\\LYRD\nanswer 2\nclipboard cr903235\nclick Command1\nclipboard cr903241 Cr903245\n"
                       "click Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List2| ACS(requested) = CR903235"));
  EXPECT_TRUE(has("List2| Input Data = D:\\LYRD\\ORSA.txt"));
  for (const char* acc : {"CR903235", "CR903241", "CR903245"})
    EXPECT_TRUE(exists(std::string("LYRD/Working/") + acc + ".cif")) << acc;
  EXPECT_FALSE(exists("LYRD/Working/cr903235.cif"));
  EXPECT_TRUE(has("List3| CR903241  NFout = 1"));
  EXPECT_TRUE(has("List3| CR903245  NFout = 1"));
}

TEST_F(WindowMendsTest, TheStartUpWithoutTablesSaysWhatStartWillDo) {
  const std::string tables = (dir_ / "tables").string();
  fs::create_directories(tables);
  for (const char* t : {"SPGR.txt", "Code-N.txt", "hmskr.txt"}) fs::rename(dir_ / t, fs::path(tables) / t);
  const std::string refused =
      "START and GO write no structure report (format 1) or CIF (format 2) without it; record lines (format 3) are "
      "written";
  for (const char* format : {"1", "3"}) {
    ScriptResult r = run(std::string("answer D:\\LYRD\nanswer ") + format + "\nclipboard CR903235\nclick Command1\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    // Said at start-up, for each of the two tables, and true: format 1 writes
    // nothing, format 3 writes the record lines.
    for (const char* t : {"SPGR.txt", "Code-N.txt"})
      EXPECT_TRUE(std::regex_search(transcript_, std::regex(std::string("List1\\| Cannot open ") + t + "[^\n]*; " +
                                                            std::regex_replace(refused, std::regex("[()]"), "\\$&"))))
          << t << "\n" << transcript_;
    EXPECT_NE(transcript_.find("hmskr.txt (" ), std::string::npos);
    EXPECT_NE(transcript_.find("; space-group questions are not searched without it"), std::string::npos);
    EXPECT_EQ(transcript_.find("without equivalent positions"), std::string::npos);
    EXPECT_EQ(transcript_.find("cannot be looked up"), std::string::npos);
    EXPECT_EQ(exists("LYRD/Working/CR903235.out"), false);
    EXPECT_EQ(exists("LYRD/Working/CR903235.jst"), format[0] == '3') << format;
  }
}

TEST_F(WindowMendsTest, CancelAtTheNumberPromptSaysOnlyThatNothingWasAsked) {
  ScriptResult r = run("answer D:\\LYRD\nanswer 3\nclipboard\ncancel\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List3| No accession number was given; nothing was asked"));
  EXPECT_EQ(transcript_.find("cannot name an output file"), std::string::npos);
  EXPECT_EQ(transcript_.find("was not found"), std::string::npos);
  EXPECT_FALSE(form().isShown("Text3"));
  EXPECT_FALSE(form().isShown("Text1"));
  EXPECT_TRUE(form().isShown("Command1"));
  EXPECT_TRUE(form().isShown("Command4"));
  EXPECT_TRUE(fs::is_empty(dir_ / "LYRD" / "Working"));
  // The next START asks again, and an answer extracts as ever.
  r = run("answer D:\\LYRD\nanswer 3\nclipboard\ncancel\nclick Command1\nanswer CR903235\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(exists("LYRD/Working/CR903235.jst"));
}

TEST_F(WindowMendsTest, EnterAgainLeavesOneConsistentView) {
  ScriptResult r = run("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nanswer QUARTZ\nclick Command5\n"
                       "click Command3\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  // Each caption goes with its list, the instructions with the question buttons.
  const std::pair<const char*, const char*> together[] = {{"Label6", "List2"}, {"Label7", "List3"},
                                                          {"Text1", "Command5"}, {"Text1", "Command6"},
                                                          {"Text1", "Command7"}};
  for (const auto& [a, b] : together) EXPECT_EQ(form().isShown(a), form().isShown(b)) << a << " " << b;
  for (const char* hidden : {"List2", "List3", "Label6", "Label7", "Text1", "Text3", "Command2", "Command3"})
    EXPECT_FALSE(form().isShown(hidden)) << hidden;
  for (const char* shown : {"Text2", "Command1", "Command4"}) EXPECT_TRUE(form().isShown(shown)) << shown;
  // START opens question entry again, whole.
  r = run("answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\nclick Command3\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  for (const char* shown : {"List3", "Text1", "Command2", "Command3", "Command5", "Command6", "Command7"})
    EXPECT_TRUE(form().isShown(shown)) << shown;
}

TEST_F(WindowMendsTest, AColumnCopiedWithCrLfLineEndsGivesEachNumber) {
  // A column copied on a system that ends lines with CR LF: the CR is a
  // separator like the LF, never a part of a number.
  ScriptResult r = run("answer D:\\LYRD\nanswer 2\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  session_.platform->setClipboard("CR903235\r\nCR903241\r\n");
  form().click("Command1");
  for (const char* acc : {"CR903235", "CR903241"}) EXPECT_TRUE(exists(std::string("LYRD/Working/") + acc + ".cif")) << acc;
  EXPECT_EQ(form().text("Text2"), "検索は終りました。　出力件数: NFout = 2");
}


// The cell question's two prompts: Cancel at either keeps the question given
// before and traces nothing; OK with an empty cell clears it and asks no
// tolerance; an empty tolerance is the default one.
TEST_F(WindowMendsTest, CancelAndEmptyAnswersAtTheCellQuestion) {
  const std::string start = "answer D:\\LYRD\nanswer 2\nclipboard\nclick Command1\n";
  ScriptResult r = run(start + "answer 4.9 4.9 5.4 90 90 120\nanswer\nclick Command8\n"
                               "cancel\nclick Command8\n"
                               "answer 5 5 5 90 90 90\ncancel\nclick Command8\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(count(transcript_, "List3| QL = "), 1) << transcript_;
  EXPECT_TRUE(has("List3| QL = 4.9 4.9 5.4 90 90 120  (1.5%,1.5)"));
  EXPECT_EQ(count(transcript_, "prompt| Cell Tolerance"), 2);

  r = run(start + "answer 4.9 4.9 5.4 90 90 120\nanswer 2%,2\nclick Command8\nanswer\nclick Command8\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;  // no tolerance asked after the empty cell
  EXPECT_TRUE(has("List3| QL = 4.9 4.9 5.4 90 90 120  (2%,2)"));
  EXPECT_TRUE(has("List3| QL = ")) << transcript_;  // the trace of the cleared question
  EXPECT_EQ(count(transcript_, "prompt| Cell Tolerance"), 1);
}

}  // namespace
}  // namespace lyrd::kavrotest
