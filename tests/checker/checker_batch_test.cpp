// lumet9 --batch: the files checked one after another through the program's
// own run, the table and the JSON document, the exit codes.
#include "frontends/batch/checker_batch.h"

#include <gtest/gtest.h>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

class CheckerBatchTest : public CheckerSessionTest {
 protected:
  int batch(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return runCheckerBatch(args, out_, err_);
  }
  std::ostringstream out_, err_;
  std::string data() const { return (dir_ / "LYRD").string(); }
};

TEST_F(CheckerBatchTest, EveryFormatOfASampleEntryIsCheckedAndTabled) {
  extractEntries();
  int status = batch({"--data", data(), "CR903235.jst", "CR903235.out", "CR903235.cif"});
  EXPECT_EQ(status, 0) << err_.str();
  std::string out = out_.str();
  for (const char* f : {"CR903235.jst", "CR903235.out", "CR903235.cif"}) {
    EXPECT_NE(out.find(std::string("== ") + f + "\n"), std::string::npos) << f;
    EXPECT_TRUE(fs::exists(working() / "CR903235.tlr"));
  }
  EXPECT_NE(out.find("file"), std::string::npos);
  EXPECT_NE(out.find("molecules"), std::string::npos);
}

TEST_F(CheckerBatchTest, JsonHoldsOneObjectPerFile) {
  extractEntries();
  int status = batch({"--data", data(), "--json", "--mode", "standard", "CR903235.cif"});
  EXPECT_EQ(status, 0);
  std::string out = out_.str();
  EXPECT_EQ(out.rfind("{\"files\": [", 0), 0u);
  EXPECT_NE(out.find("\"file\": \"CR903235.cif\", \"read\": true, \"cellAtoms\": "), std::string::npos);
  EXPECT_NE(out.find("\"messages\": [\""), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 3), "]}\n");
  // The report carries the sections of the standard mode.
  bool symmetry = false;
  for (const auto& l : fileLines(working() / "CR903235.tlr")) symmetry |= l.rfind(" Number of symmetry operations", 0) == 0;
  EXPECT_TRUE(symmetry);
}

TEST_F(CheckerBatchTest, AFileThatCannotBeReadGivesStatusOne) {
  put("X.dat", "something\r\n");
  extractEntries();
  EXPECT_EQ(batch({"--data", data(), "CR903235.jst", "X.dat"}), 1);
  EXPECT_NE(out_.str().find("Input Data Type Error : something"), std::string::npos);
  EXPECT_EQ(batch({"--data", data(), "NOSUCH.cif"}), 1);
  EXPECT_NE(out_.str().find("No file NOSUCH.cif in the working folder"), std::string::npos);
}

TEST_F(CheckerBatchTest, BadUsageGivesStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"CR903235.jst"},                                    // no --data
      {"--data", data()},                                  // no file
      {"--data", data(), "--mode", "loud", "A.cif"},       // unknown mode
      {"--data", data(), "--range", "-1", "A.cif"},        // no positive range
      {"--data", data(), "--surroundings", "maybe", "A"},  // neither yes nor no
      {"--data", data(), "--colour", "A.cif"},             // unknown option
  };
  for (const auto& args : cases) {
    EXPECT_EQ(batch(args), 2) << args.back();
    EXPECT_NE(err_.str().find("(see --help)"), std::string::npos);
  }
}

}  // namespace
}  // namespace lyrd::checkertest
