// kavro4 --batch: many numbers extracted in one run, a question run, the
// list file and the exit codes, through the program's own window logic.
#include "frontends/batch/query_batch.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "kavro_fixture.h"

namespace lyrd::kavrotest {
namespace {

class QueryBatchTest : public KavroSessionTest {
 protected:
  void SetUp() override {
    KavroSessionTest::SetUp();
    useSampleData();
  }
  int batch(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return runQueryBatch(args, out_, err_);
  }
  std::ostringstream out_, err_;
};

TEST_F(QueryBatchTest, ExtractsEveryNumberGiven) {
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "cif", "CR903235", "CR903241"}), 0) << err_.str();
  EXPECT_TRUE(exists("LYRD/Working/CR903235.cif"));
  EXPECT_TRUE(exists("LYRD/Working/CR903241.cif"));
  EXPECT_NE(out_.str().find("Text2= 検索は終りました。　出力件数: NFout = 1"), std::string::npos);
}

TEST_F(QueryBatchTest, ANumberNotFoundGivesStatusOneAndNoFile) {
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "jst", "CR903235", "CR000000"}), 1);
  EXPECT_TRUE(exists("LYRD/Working/CR903235.jst"));
  EXPECT_FALSE(exists("LYRD/Working/CR000000.jst"));
  EXPECT_NE(out_.str().find("'CR000000' was not found in"), std::string::npos);
}

// Whatever keeps an asked-for number from being written, the status is 1.
TEST_F(QueryBatchTest, ANumberNotWrittenForAnyReasonGivesStatusOne) {
  struct Case {
    std::vector<std::string> numbers;
    const char* format;
    int status;
  };
  const std::vector<Case> cases = {
      {{"CR903235", "CR90\n3241"}, "cif", 1},      // a line break inside: no one number
      {{"CR903235", "CR903241\n"}, "cif", 0},      // a line break after it is removed
      {{"CR903235", "CR:1"}, "jst", 1},             // no file name
      {{"CR903235", "CR9032410"}, "std", 1},        // longer than any number
      {{"CR903235", "CR903235"}, "std", 0},         // asked twice, written twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers.back());
    std::vector<std::string> args = {"--data", "D:\\LYRD", "--format", c.format};
    args.insert(args.end(), c.numbers.begin(), c.numbers.end());
    EXPECT_EQ(batch(args), c.status) << err_.str() << out_.str();
    EXPECT_TRUE(exists(std::string("LYRD/Working/CR903235.") + (std::string(c.format) == "std" ? "out" : c.format)));
  }
  // A file left by an earlier run does not count as written now.
  ASSERT_TRUE(exists("LYRD/Working/CR903235.cif"));
  fs::rename(dir_ / "SPGR.txt", dir_ / "SPGR.old");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "cif", "CR903235"}), 1);
  EXPECT_NE(err_.str().find("CR903235 was not written"), std::string::npos) << err_.str();
}

TEST_F(QueryBatchTest, NumbersFromAListFile) {
  put("numbers.txt", "CR903235\r\n\r\n  CR903241 \r\n");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--list", (dir_ / "numbers.txt").string()}), 0);
  EXPECT_TRUE(exists("LYRD/Working/CR903235.out"));
  EXPECT_TRUE(exists("LYRD/Working/CR903241.out"));
  // A list saved with CR-only line ends and a byte-order mark: each number.
  put("mac.txt", "\xEF\xBB\xBF" "CR903245\rCR903241\r");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "jst", "--list", (dir_ / "mac.txt").string()}), 0) << err_.str();
  EXPECT_TRUE(exists("LYRD/Working/CR903245.jst"));
  EXPECT_TRUE(exists("LYRD/Working/CR903241.jst"));
}

TEST_F(QueryBatchTest, AQuestionWritesEveryEntryFound) {
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--formula", "Si-O2"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("出力件数"), std::string::npos);
  int written = 0;
  for (const auto& e : fs::directory_iterator(dir_ / "LYRD" / "Working")) written += e.path().extension() == ".out";
  EXPECT_GT(written, 0);
}

TEST_F(QueryBatchTest, AQuestionWithADatabaseFileMissingGivesStatusOne) {
  // ORSB.txt is searched and its hits written, but the search was not whole.
  fs::remove(dir_ / "LYRD" / "ORSA.txt");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "cif", "--space-group", "P-1"}), 1) << err_.str();
  EXPECT_NE(out_.str().find("ORSA.txt"), std::string::npos);
  // With both files there, the same question is done.
  useSampleData();
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "cif", "--space-group", "P-1"}), 0) << err_.str();
}

TEST_F(QueryBatchTest, BadUsageGivesStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--format", "std", "CR903235"},                                     // no --data
      {"--data", "D:\\LYRD", "CR903235"},                                 // no --format
      {"--data", "D:\\LYRD", "--format", "pdf", "CR903235"},              // unknown format
      {"--data", "D:\\LYRD", "--format", "std"},                          // nothing to do
      {"--data", "D:\\LYRD", "--format", "std", "--name", "x", "CR1"},    // both
      {"--data", "D:\\LYRD", "--format", "jst", "--name", "quartz"},      // questions write no jst
      {"--data", "D:\\LYRD", "--format", "std", "--list", "/nonexistent"},  // unreadable list
  };
  for (const auto& args : cases) {
    EXPECT_EQ(batch(args), 2) << args.back();
    EXPECT_NE(err_.str().find("(see --help)"), std::string::npos);
  }
}

// The files written into the working folder, by name.
std::set<std::string> writtenFiles(const fs::path& working) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(working))
    if (e.path().filename() != ".gitkeep") names.insert(e.path().filename().string());
  return names;
}

// A cell typed in another setting finds its entries, each with its distance
// in List1, and writes them as GO writes them; combined with a space group,
// both must hold.
TEST_F(QueryBatchTest, ACellQuestionFindsTheEntriesOfThatLattice) {
  // CR903236 and CR903237 (one structure in two monoclinic settings): the
  // obtuse angle of one for the acute, axes in another order.
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "cif", "--cell", "16.88 5.7798 6.341 82.4 90 90"}), 0)
      << err_.str();
  EXPECT_EQ(writtenFiles(dir_ / "LYRD" / "Working"), (std::set<std::string>{"CR903236.cif", "CR903237.cif"}));
  const std::string t = out_.str();
  EXPECT_NE(t.find("List3| QL = 16.88 5.7798 6.341 82.4 90 90  (1.5%,1.5)"), std::string::npos) << t;
  EXPECT_NE(t.find("List1| Reduced Cell = 5.7798 6.3410 16.8800 90.000 90.000 97.600  (lattice P)"), std::string::npos);
  EXPECT_NE(t.find("List1| Cell hit CR903236: S6 distance = 0.0000 A^2, lengths within 0.00 %, angles within 0.00 deg"),
            std::string::npos);
  EXPECT_NE(t.find("出力件数　＝　2"), std::string::npos);

  // The spinel of AM000003/4 (Fd-3m, a = 8.05154) as its primitive
  // rhombohedron, with a wider tolerance on lengths; with a space group that
  // is not its own nothing is found.
  fs::remove_all(dir_ / "LYRD" / "Working");
  fs::create_directories(dir_ / "LYRD" / "Working");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--cell", "5.75 5.75 5.75 60 60 60",
                   "--cell-tolerance", "2%,1"}),
            0);
  EXPECT_EQ(writtenFiles(dir_ / "LYRD" / "Working"), (std::set<std::string>{"AM000003.out", "AM000004.out"}));
  EXPECT_NE(out_.str().find("Cell Tolerance = 2 % on lengths, 1 deg on angles"), std::string::npos);
  fs::remove_all(dir_ / "LYRD" / "Working");
  fs::create_directories(dir_ / "LYRD" / "Working");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--cell", "5.75 5.75 5.75 60 60 60", "--cell-tolerance",
                   "2%,1", "--space-group", "P21/c"}),
            0);
  EXPECT_TRUE(writtenFiles(dir_ / "LYRD" / "Working").empty());
}

TEST_F(QueryBatchTest, ABadCellIsRefusedAndNothingSearched) {
  const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
      {{"--cell", "0 5 5 90 90 90"}, "Error in Cell: the length 0 is not above 0; nothing was searched"},
      {{"--cell", "5 5 5 60 60 150"}, "Error in Cell: the angles 60 60 150 make no cell; nothing was searched"},
      {{"--cell", "a cell"}, "Error in Cell: 'a cell' is not a cell"},
      {{"--cell", "5 5 5 90 90 90", "--cell-tolerance", "0"}, "Error in Cell Tolerance: the tolerance on lengths"},
      {{"--cell", "5 5 5 90 90 90", "--cell-tolerance", "100%"}, "must lie above 0 and below 100 %, not 100 %"},
  };
  for (const auto& [options, says] : cases) {
    std::vector<std::string> args = {"--data", "D:\\LYRD", "--format", "std"};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(batch(args), 0) << err_.str();
    const std::string t = out_.str();
    EXPECT_NE(t.find(says), std::string::npos) << says << "\n" << t;
    EXPECT_NE(t.find("Text3= Error in Cell"), std::string::npos) << t;
    EXPECT_EQ(t.find("出力件数"), std::string::npos) << "no count after no search";
    EXPECT_TRUE(writtenFiles(dir_ / "LYRD" / "Working").empty());
  }
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--cell-tolerance", "2%,1"}), 2);
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--duplicates", "--name", "quartz"}), 2);
}

// A space group by its number finds every entry of that group number in the
// sample database, whatever its setting (P21/c, P21/n, P1121/n, ...).
TEST_F(QueryBatchTest, ASpaceGroupByNumberFindsEverySetting) {
  for (int number : {14, 62, 227}) {
    SCOPED_TRACE(number);
    std::set<std::string> expected;
    for (const char* file : {"LYRD/ORSA.txt", "LYRD/ORSB.txt"}) {
      std::istringstream in(slurp(file));
      for (std::string line; std::getline(in, line);)
        if (line.size() > 23 && line.substr(8, 5) == "E0110" && std::stoi(line.substr(13, 10)) == number)
          expected.insert(line.substr(0, 8) + ".out");
    }
    ASSERT_EQ(expected.size(), 2u) << "two settings of each of these groups in the sample";
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--space-group", number == 62 ? "No. 62" : std::to_string(number)}), 0)
        << err_.str();
    EXPECT_EQ(writtenFiles(dir_ / "LYRD" / "Working"), expected);
  }
  // By its symbol, P21/c finds neither the P21/n nor the P1121/n entry.
  fs::remove_all(dir_ / "LYRD" / "Working");
  fs::create_directories(dir_ / "LYRD" / "Working");
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--format", "std", "--space-group", "P21/c"}), 0);
  EXPECT_TRUE(writtenFiles(dir_ / "LYRD" / "Working").empty());
}

TEST_F(QueryBatchTest, DuplicatesAreListedGroupByGroup) {
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--duplicates"}), 0) << err_.str();
  const std::string t = out_.str();
  EXPECT_NE(t.find("\n3 groups among 44 entries\n"), std::string::npos) << t;
  for (const char* line : {"  AM000007  Otavite  C-Cd0.9-Mg0.1-O3  R-3c h  reduced cell 4.8934 4.8934 6.0912 66.317 66.317 60.000",
                           "  CR903237  Deuterated acid strontium oxalate  Sr-O7-C3-D3  P1121/n  reduced cell 5.7798 6.3410 16.8800 90.000 90.000 97.600"})
    EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
  EXPECT_EQ(batch({"--data", "D:\\LYRD", "--duplicates", "--cell-tolerance", "0"}), 2);
  EXPECT_EQ(batch({"--data", "NOWHERE", "--duplicates"}), 1);
}

}  // namespace
}  // namespace lyrd::kavrotest
