// kavro4 --batch: many numbers extracted in one run, a question run, the
// list file and the exit codes, through the program's own window logic.
#include "frontends/batch/query_batch.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lyrd::kavrotest
