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

// A CIF of two data blocks with atom sites (and a global block without).
const char* const kTwoBlockCif =
    "data_global\n_journal_year 2001\n"
    "data_first\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P -1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n"
    "data_second\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nN1 0.1 0.2 0.3\n"
    "O1 0.3 0.2 0.1\nO2 0.6 0.2 0.1\n";

TEST_F(CheckerBatchTest, EveryDataBlockIsARowOfItsOwn) {
  put("two.cif", kTwoBlockCif);
  EXPECT_EQ(batch({"--data", data(), "--json", "two.cif"}), 0) << err_.str();
  const std::string out = out_.str();
  EXPECT_NE(out.find("{\"file\": \"two.cif:first\", \"read\": true, \"cellAtoms\": 2,"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"file\": \"two.cif:second\", \"read\": true, \"cellAtoms\": 3,"), std::string::npos) << out;
  EXPECT_EQ(out.find("two.cif:global"), std::string::npos);
  EXPECT_TRUE(fs::exists(working() / "two_first.tlr"));
  EXPECT_TRUE(fs::exists(working() / "two_second.tlr"));
  EXPECT_FALSE(fs::exists(working() / "two.tlr"));
}

TEST_F(CheckerBatchTest, BlockChecksTheOneBlockNamed) {
  put("two.cif", kTwoBlockCif);
  struct Case {
    const char* block;
    int status;
    const char* row;
  } cases[] = {
      {"2", 0, "\"file\": \"two.cif:second\", \"read\": true, \"cellAtoms\": 3,"},
      {"first", 0, "\"file\": \"two.cif:first\", \"read\": true, \"cellAtoms\": 2,"},
      {"3", 1, "\"file\": \"two.cif:3\", \"read\": false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(batch({"--data", data(), "--json", "--block", c.block, "two.cif"}), c.status);
    EXPECT_NE(out_.str().find(c.row), std::string::npos) << out_.str();
  }
  extractEntries();
  EXPECT_EQ(batch({"--data", data(), "--block", "1", "CR903235.cif"}), 0);
  EXPECT_EQ(batch({"--data", data(), "--block", "2", "CR903235.cif"}), 1);
  EXPECT_NE(out_.str().find("No data block '2' in CR903235.cif"), std::string::npos) << out_.str();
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
