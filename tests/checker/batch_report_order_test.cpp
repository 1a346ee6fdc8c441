// Files of a batch that write the same report keep the order given when
// checked several at once: the last one given writes the report last.
#include <gtest/gtest.h>

#include "frontends/batch/checker_batch.h"

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

// Two data blocks, first and second: reports two_first.tlr and two_second.tlr.
const char* const kTwoBlocks =
    "data_first\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P -1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n"
    "data_second\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nN1 0.1 0.2 0.3\n";

using BatchReportOrderTest = CheckerSessionTest;

TEST_F(BatchReportOrderTest, TheLastFileGivenWritesASharedReportLast) {
  extractEntries();
  const std::string jst = slurpFile(working() / "CR903235.jst");
  put("two_first.jst", jst);
  put("two_second.jst", jst);
  put("two.cif", kTwoBlocks);
  // two_second.jst clashes with two.cif only, which waits for two_first.jst:
  // it must wait too, though a worker is free.
  for (int round = 0; round < 3; ++round) {
    std::ostringstream out, err;
    ASSERT_EQ(runCheckerBatch({"--data", (dir_ / "LYRD").string(), "--jobs", "3", "two_first.jst", "two.cif",
                               "two_second.jst"},
                              out, err),
              0)
        << err.str();
    const std::string second = slurpFile(working() / "two_second.tlr");
    EXPECT_NE(second.find("\\two_second.jst\r\n"), std::string::npos) << round;
    const std::string first = slurpFile(working() / "two_first.tlr");
    EXPECT_NE(first.find("\\two.cif\r\n"), std::string::npos) << round;
  }
}

}  // namespace
}  // namespace lyrd::checkertest
