// Alarms of whole runs on published structures (the sample CIFs and every
// entry of the sample database written as CIF): the short bonds and warning
// contacts each file raises with the shipped element data, pinned so that a
// change of a radius or tolerance is seen. Every count left is explained by
// the structure itself (hydrogen bonds, partly occupied sites, old hydrogen
// positions, secondary contacts) or by a rule that no radius can change
// without hiding real faults (para carbons of rings, anion-anion edges of
// cation polyhedra). Deliberately wrong fixtures must still raise alarms.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

struct Alarms {
  const char* file;
  int shortBonds, warnings;
  int unexplained = 0;  // warnings the contact causes leave unexplained
};

class SampleAlarmsTest : public CheckerSessionTest {
 protected:
  // A P 1 cell of 10 A with the atoms given as "label symbol x y z occ" lines.
  void putP1(const std::string& name, const std::string& atoms) {
    put(name,
        "data_fault\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n" +
            atoms);
  }
};

// Cells of more than 300 atoms are checked here without their surroundings
// (the question's default): bonds across the cell's faces are not built, so
// some 1,3 and 1,4 paths are cut and a few contacts differ (2000334,
// 2000380 and their database copies; with the surroundings none of their
// warnings is unexplained, see published_geometry_test).
TEST_F(SampleAlarmsTest, PublishedStructuresRaiseOnlyTheExplainedAlarms) {
  const std::vector<Alarms> expected = {
      {"08755.cif", 0, 0},
      {"10000001.cif", 0, 7},
      {"1000002-test-hm.cif", 0, 3},
      {"1000002-unique-axis-c.cif", 0, 3},
      {"1000026-MgB2.cif", 0, 0},
      {"1000035.cif", 4, 0},
      {"1000039.cif", 0, 0},
      {"1000049.cif", 0, 0},
      {"1000054.cif", 0, 0},
      {"1000125-cell-diff.cif", 0, 0},
      {"1000451.cif", 0, 4},  // F...F of the hydrogendifluoride ions, their H not placed
      {"10010.cif", 0, 0},
      {"1001627-spacegroup-A-1.cif", 0, 0},
      {"1004008-90-dot.cif", 0, 0},
      {"1008954.cif", 2, 1},
      {"1010246.cif", 0, 0},
      {"1010879.cif", 0, 15, 12},  // H placed midway between two O (1940)
      {"1011060-graphite.cif", 0, 1},  // para carbons of the layer's rings, 2.85 A
      {"1100015.cif", 0, 2},
      {"1100772.cif", 0, 8, 2},
      {"1100910-simple-fractions.cif", 0, 1},
      {"12801.cif", 0, 0},
      {"1557929.cif", 0, 0},
      {"20000097.cif", 0, 0},
      {"2000135.cif", 0, 6},  // two phosphate O-H...O among them, their H not placed
      {"2000334.cif", 0, 13, 3},  // without surroundings: paths cut at the faces
      {"2000380-example-of-R3-H.cif", 0, 12, 6},  // as 2000334
      {"2003005.cif", 0, 0},
      {"2010787.cif", 0, 0},
      {"2011406-xy-simple-fract.cif", 0, 0},
      {"2101923-value-with-precision.cif", 0, 0},
      {"8103382.cif", 0, 2},
      {"9000133-annealed.cif", 0, 0},
      {"9000618.cif", 0, 0},
      {"9001432-initially-annealed.cif", 0, 0},
      {"9001432-origin-1.cif", 0, 0},
      {"9006276-deg-C.cif", 0, 0},
      {"9010105-for-one-month.cif", 0, 0},
      {"9010219-rhombohedral.cif", 0, 0},
      {"9010219-synthesized.cif", 0, 0},
      {"9012273-annealed.cif", 0, 1},
      {"9013186-pressure-hist.cif", 0, 0},
      {"AM000001.cif", 0, 0},
      {"AM000002.cif", 0, 0},
      {"AM000003.cif", 0, 0},
      {"AM000004.cif", 0, 0},
      {"AM000005.cif", 0, 0},
      {"AM000006.cif", 0, 0},
      {"AM000007.cif", 0, 0},
      {"AM000008.cif", 0, 0},
      {"AM000009.cif", 0, 1},
      {"AM000010.cif", 0, 0},
      {"AM000011.cif", 0, 0},
      {"CR903230.cif", 0, 0},
      {"CR903231.cif", 0, 0},
      {"CR903232.cif", 4, 0},
      {"CR903233.cif", 0, 0},
      {"CR903234.cif", 0, 0},
      {"CR903235.cif", 0, 0},
      {"CR903236.cif", 0, 3},
      {"CR903237.cif", 0, 3},
      {"CR903238.cif", 0, 0},
      {"CR903239.cif", 0, 0},
      {"CR903240.cif", 0, 3},
      {"CR903241.cif", 0, 0},
      {"CR903242.cif", 0, 0},
      {"CR903243.cif", 0, 0},
      {"CR903244.cif", 2, 1},
      {"CR903245.cif", 1, 3, 3},
      {"CR903246.cif", 0, 15, 12},
      {"CR903247.cif", 0, 1},  // graphite, as above
      {"CR903248.cif", 1, 4, 1},
      {"CR903249.cif", 0, 8, 2},
      {"CR903250.cif", 0, 1},
      {"CR903251.cif", 0, 0},
      {"CR903252.cif", 0, 0},
      {"CR903253.cif", 0, 0},
      {"CR903254.cif", 0, 6},
      {"CR903255.cif", 0, 13, 3},
      {"CR903256.cif", 0, 12, 6},
      {"CR903257.cif", 0, 0},
      {"CR903258.cif", 0, 0},
      {"CR903259.cif", 0, 0},
      {"CR903260.cif", 0, 2},
      {"CR903261.cif", 0, 0},
      {"TH000001.cif", 0, 7},
      {"amcsd-00599.cif", 0, 0},  // its water labels read as oxygen: no false Al-W bonds
      {"cifdata_7009762.cif", 0, 0},
  };
  std::vector<std::string> entries = useSampleDatabase();
  ASSERT_FALSE(entries.empty());
  extract(entries, "2");
  for (const auto& f : std::filesystem::directory_iterator(sampleCifFolder()))
    std::filesystem::copy_file(f.path(), working() / f.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  open();
  for (const Alarms& a : expected) {
    SCOPED_TRACE(a.file);
    check(a.file);
    EXPECT_EQ(static_cast<int>(model().shortBonds.size()), a.shortBonds);
    EXPECT_EQ(static_cast<int>(model().warnContacts.size()), a.warnings);
    EXPECT_EQ(program().outcome().contacts.unexplainedWarnings, a.unexplained);
  }
}

TEST_F(SampleAlarmsTest, WrongStructuresStillRaiseAlarms) {
  struct Fault {
    const char* name;
    const char* atoms;
    int shortBonds, warnings;
  };
  const std::vector<Fault> faults = {
      {"OH.cif", "O1 O 0.5 0.5 0.5 1\nH1 H 0.56 0.5 0.5 1\n", 1, 0},        // O-H 0.60
      {"CC.cif", "C1 C 0.5 0.5 0.5 1\nC2 C 0.61 0.5 0.5 1\n", 1, 0},        // C-C 1.10
      {"FeFe.cif", "Fe1 Fe 0.5 0.5 0.5 1\nFe2 Fe 0.65 0.5 0.5 1\n", 1, 0},  // Fe-Fe 1.50
      {"OO.cif", "O1 O 0.5 0.5 0.5 1\nO2 O 0.68 0.5 0.5 1\n", 0, 1},        // O...O 1.80
      // Two full calcium sites 1.5 A apart inside an oxygen octahedron.
      {"CaCa.cif",
       "Ca1 Ca 0.5 0.5 0.5 1\nCa2 Ca 0.65 0.5 0.5 1\nO1 O 0.74 0.5 0.5 1\nO2 O 0.26 0.5 0.5 1\n"
       "O3 O 0.5 0.74 0.5 1\nO4 O 0.5 0.26 0.5 1\nO5 O 0.5 0.5 0.74 1\nO6 O 0.5 0.5 0.26 1\n",
       -1, -1},
  };
  for (const Fault& f : faults) putP1(f.name, f.atoms);
  open();
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    check(f.name);
    if (f.shortBonds < 0) {
      EXPECT_GT(model().shortBonds.size() + model().warnContacts.size(), 0u);
      continue;
    }
    EXPECT_EQ(static_cast<int>(model().shortBonds.size()), f.shortBonds);
    EXPECT_EQ(static_cast<int>(model().warnContacts.size()), f.warnings);
  }
}

}  // namespace
}  // namespace lyrd::checkertest
