// The input holds as many atoms as the unit-cell list (32,000): a P1 cell of
// 4,096 atoms is read and checked whole; beyond the bound the overflow
// message stands and List 2 and the report say how many atoms the file gave
// and how many are checked.
#include <gtest/gtest.h>

#include <regex>

#include "frontends/batch/checker_batch.h"

#include "batch_run.h"

namespace lyrd::checkertest {
namespace {

// A P1 CIF of carbons on an nx x ny x nz grid of a cell of a x b x c, 4 Å
// or more apart (no bonds), with `extra` atoms more on a line.
std::string p1Grid(int nx, int ny, int nz, int extra, float a, float b, float c) {
  std::string s = "data_grid\n_cell_length_a " + std::to_string(a) + "\n_cell_length_b " + std::to_string(b) +
                  "\n_cell_length_c " + std::to_string(c) +
                  "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                  "_symmetry_space_group_name_H-M 'P 1'\n_cell_formula_units_Z 1\n"
                  "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
                  "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                  "_atom_site_fract_z\n";
  int n = 0;
  char line[96];
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) {
        std::snprintf(line, sizeof line, "C%d C %.5f %.5f %.5f\n", ++n, (i + 0.5) / nx, (j + 0.5) / ny, (k + 0.5) / nz);
        s += line;
      }
  for (int e = 0; e < extra; ++e) {
    std::snprintf(line, sizeof line, "C%d C %.5f 0.99 0.99\n", ++n, 0.001 * e);
    s += line;
  }
  return s;
}

class InputBoundsTest : public BatchRunTest {
 protected:
};

TEST_F(InputBoundsTest, AP1CellOf4096AtomsIsCheckedWhole) {
  std::string cif = p1Grid(16, 16, 16, 0, 64, 64, 64);
  cif.insert(cif.find("loop_"), "_chemical_formula_sum 'C4096'\n");
  put("p1_4096.cif", cif);
  ASSERT_EQ(batch({"--data", data(), "--mode", "minimum", "--surroundings", "no", "p1_4096.cif"}), 0) << err_.str();
  const std::string out = out_.str();
  EXPECT_EQ(out.find("Overflow"), std::string::npos) << out;
  EXPECT_EQ(out.find("cut"), std::string::npos) << out;
  EXPECT_NE(out.find("   ZVal / ZWK = 1 / 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("   Check of Formula/Coordinates OK \n"), std::string::npos) << out;
  EXPECT_NE(out.find("   No. of Atoms in Unit Cell = 4096\n"), std::string::npos) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("\np1_4096\\.cif +4096 +1 "))) << out;
  const std::string report = slurpFile(working() / "p1_4096.tlr");
  EXPECT_NE(report.find(" List of Input Atoms  ( Number of Atoms = 4096 )"), std::string::npos);
  EXPECT_NE(report.find("\n     C4096 "), std::string::npos);
}

TEST_F(InputBoundsTest, AtomsBeyondTheBoundAreCutWithAWordInList2AndTheReport) {
  put("p1_32008.cif", p1Grid(40, 40, 20, 8, 160, 160, 80));
  ASSERT_EQ(batch({"--data", data(), "--mode", "minimum", "--surroundings", "no", "p1_32008.cif"}), 0) << err_.str();
  const std::string out = out_.str();
  const std::string said = "   Overflow: NoAtom > 2000\n   Input Atoms cut: 32008 given, the first 32000 checked\n";
  EXPECT_NE(out.find("== p1_32008.cif\n" + said), std::string::npos) << out.substr(0, 400);
  EXPECT_TRUE(std::regex_search(out, std::regex("\np1_32008\\.cif +32000 "))) << out.substr(out.rfind("file"));
  const std::string report = slurpFile(working() / "p1_32008.tlr");
  EXPECT_NE(report.find(" List of Input Atoms  ( Number of Atoms = 32000 )"), std::string::npos);
  EXPECT_NE(report.find("    Input Atoms cut: 32008 given, the first 32000 checked"), std::string::npos);
}

}  // namespace
}  // namespace lyrd::checkertest
