// The contact sections on published structures: every bond, angle and
// hydrogen bond a sample file publishes is found, its value within the last
// published digit (the files round their coordinates, the papers' tables
// come from the unrounded ones), and every uncertainty equal to cctbx's
// propagation from the same diagonal covariance; water labels, networks and
// the whole of a large framework.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "checker/contacts/contacts_stage.h"
#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

using checker::ContactsOutcome;

// How far the file's rounded coordinates (four decimals of a 22 A edge are
// 0.001 A) move a value from the paper's, computed from unrounded ones.
constexpr double kDistanceRounding = 0.0025;
constexpr double kAngleRounding = 0.25;

struct Row {
  std::string kind;                 // D, A (cctbx) or P bond / P angle / P hbond (published)
  std::vector<std::string> labels;  // 2 or 3
  std::vector<std::string> values;  // texts
};

class PublishedGeometryTest : public CheckerSessionTest {
 protected:
  // The oracle's rows for `file`, or none with `skip` set when cctbx is missing.
  std::vector<Row> oracle(const std::string& file, bool& skip, const std::filesystem::path& folder = sampleCifFolder()) {
    skip = std::system("/usr/bin/python3 -c 'import iotbx.cif, cctbx.crystal' > /dev/null 2>&1") != 0;
    if (skip) return {};
    const std::filesystem::path out = working() / (file + ".cctbx.txt");
    const std::string script = std::string(LYRD_SOURCE_DIR) + "/tests/checker/contacts/cctbx_geometry.py";
    const std::string command = "/usr/bin/python3 " + script + " " + (folder / file).string() + " 3.3 > " +
                                out.string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Row> rows;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      Row r;
      words >> r.kind;
      std::size_t labels = r.kind == "D" ? 2 : 3;
      if (r.kind == "P") {
        std::string what;
        words >> what;
        r.kind += " " + what;
        labels = what == "bond" ? 2 : 3;
      }
      for (std::size_t k = 0; k < labels; ++k) {
        std::string l;
        words >> l;
        r.labels.push_back(l);
      }
      for (std::string v; words >> v;) r.values.push_back(v);
      rows.push_back(r);
    }
    return rows;
  }
  const ContactsOutcome& contacts() const { return program().outcome().contacts; }
};

// The number of a published text and the unit of its last digit.
double valueOf(const std::string& text, double& unit) {
  const std::string number = text.substr(0, text.find('('));
  const std::size_t point = number.find('.');
  unit = point == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(number.size() - point - 1));
  return std::atof(number.c_str());
}

bool sameEnds(const std::vector<std::string>& a, const std::string& x, const std::string& y) {
  return (a[0] == x && a[1] == y) || (a[0] == y && a[1] == x);
}
bool sameAngle(const std::vector<std::string>& a, const std::string& x, const std::string& c, const std::string& y) {
  return a[1] == c && ((a[0] == x && a[2] == y) || (a[0] == y && a[2] == x));
}

// Cells of more than 300 atoms are asked whether to build their
// surroundings; without them the contacts across the cell's faces (P1-C6 of
// 1100772, its O2W-H6B...N1 at 1_655) are not found.
TEST_F(PublishedGeometryTest, PublishedRowsAndUncertaintiesAgainstCctbx) {
  struct Sample {
    const char* file;
    bool asked;       // more than 300 atoms in the cell
    int unexplained;  // warnings: 1100772's two are its water H6B over the face of the pyridine ring
  };
  for (const Sample& sample : {Sample{"1100772.cif", true, 2}, Sample{"2010787.cif", false, 0},
                               Sample{"2000380-example-of-R3-H.cif", true, 0}}) {
    const std::string file = sample.file;
    SCOPED_TRACE(file);
    std::filesystem::copy_file(sampleCifFolder() / file, working() / file,
                               std::filesystem::copy_options::overwrite_existing);
    open();
    if (sample.asked) platform_->queueAnswer(std::string("Y"));
    check(file);
    const ContactsOutcome& c = contacts();
    ASSERT_TRUE(c.analysed);
    EXPECT_EQ(c.unexplainedWarnings, sample.unexplained);
    bool skip = false;
    const std::vector<Row> rows = oracle(file, skip);
    if (skip) GTEST_SKIP() << "python3-cctbx is not installed for /usr/bin/python3";
    int published = 0;
    for (const Row& p : rows) {
      if (p.kind.rfind("P ", 0) != 0) continue;
      ++published;
      double unit = 0;
      if (p.kind == "P bond") {
        const double v = valueOf(p.values[0], unit);
        const bool found = std::any_of(c.bonds.begin(), c.bonds.end(), [&](const checker::BondRow& b) {
          return sameEnds(p.labels, b.a, b.b) && std::fabs(b.distance.value - v) <= std::max(unit, kDistanceRounding);
        });
        EXPECT_TRUE(found) << "bond " << p.labels[0] << " " << p.labels[1] << " " << p.values[0];
      } else if (p.kind == "P angle") {
        const double v = valueOf(p.values[0], unit);
        const bool found = std::any_of(c.angles.begin(), c.angles.end(), [&](const checker::AngleRow& a) {
          return sameAngle(p.labels, a.a, a.centre, a.c) && std::fabs(a.angle.value - v) <= std::max(unit, kAngleRounding);
        });
        EXPECT_TRUE(found) << "angle " << p.labels[0] << " " << p.labels[1] << " " << p.labels[2] << " " << p.values[0];
      } else {
        double u1 = 0, u2 = 0, u3 = 0;
        const double ha = valueOf(p.values[1], u1), da = valueOf(p.values[2], u2), angle = valueOf(p.values[3], u3);
        const bool found = std::any_of(c.hydrogenBonds.begin(), c.hydrogenBonds.end(), [&](const checker::HydrogenBondRow& h) {
          return h.d == p.labels[0] && h.h == p.labels[1] && h.a == p.labels[2] && std::fabs(h.ha.value - ha) <= std::max(u1, kDistanceRounding) &&
                 std::fabs(h.da.value - da) <= std::max(u2, kDistanceRounding) &&
                 std::fabs(h.angle.value - angle) <= std::max(u3, kAngleRounding);
        });
        EXPECT_TRUE(found) << "hydrogen bond " << p.labels[0] << " " << p.labels[1] << " " << p.labels[2];
      }
    }
    EXPECT_GT(published, 0);
    // Every bond and angle of ours against cctbx's of the same atoms and
    // value: the same text of value and uncertainty. cctbx leaves out the
    // correlation of two images of one atom in an angle (both ends the same
    // atom; finite differences agree with ours, see contact_rules_test), and
    // its angles of 180 degrees are numerical noise: those are compared by value only.
    // Nor does it give an angle at an atom towards an image of itself (Si2-Hg1-Hg1
    // of 2010787, published 90.98(4) as ours): the published rows above hold those.
    int compared = 0;
    for (const checker::BondRow& b : c.bonds) {
      bool found = false, same = false;
      for (const Row& r : rows)
        if (r.kind == "D" && sameEnds(r.labels, b.a, b.b) && std::fabs(std::atof(r.values[0].c_str()) - b.distance.value) < 1e-5) {
          found = true;
          same = same || r.values[1] == checker::valueSuText(b.distance.value, b.distance.su, 4);
        }
      EXPECT_TRUE(found && same) << b.a << " " << b.b << " " << checker::valueSuText(b.distance.value, b.distance.su, 4);
      ++compared;
    }
    for (const checker::AngleRow& a : c.angles) {
      if (a.a == a.c || a.a == a.centre || a.c == a.centre || std::fabs(a.angle.value - 180) < 1e-3) continue;
      bool found = false, same = false;
      for (const Row& r : rows)
        if (r.kind == "A" && sameAngle(r.labels, a.a, a.centre, a.c) &&
            std::fabs(std::atof(r.values[0].c_str()) - a.angle.value) < 1e-4) {
          found = true;
          same = same || r.values[1] == checker::valueSuText(a.angle.value, a.angle.su, 1);
        }
      EXPECT_TRUE(found && same) << a.a << " " << a.centre << " " << a.c << " "
                                 << checker::valueSuText(a.angle.value, a.angle.su, 1);
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

// 1100772 with its surroundings (456 atoms in the cell): all six hydrogen
// bonds the file publishes, the causes of its warnings. Without the
// surroundings the one to N1 of the next cell (1_655) is not found.
TEST_F(PublishedGeometryTest, HydrogenBondsAndCausesOf1100772) {
  std::filesystem::copy_file(sampleCifFolder() / "1100772.cif", working() / "1100772.cif",
                             std::filesystem::copy_options::overwrite_existing);
  open();
  platform_->queueAnswer(std::string("N"));
  check("1100772.cif");
  EXPECT_EQ(contacts().hydrogenBonds.size(), 5u);
  platform_->queueAnswer(std::string("Y"));
  check("1100772.cif");
  const ContactsOutcome& c = contacts();
  ASSERT_EQ(c.hydrogenBonds.size(), 6u);
  EXPECT_EQ(c.hydrogenBonds[3].h, "H5C");
  EXPECT_EQ(checker::valueSuText(c.hydrogenBonds[3].angle.value, c.hydrogenBonds[3].angle.su, 1), "119.1(3)");
  EXPECT_EQ(c.hydrogenBonds[4].symmetryA, ".");
  EXPECT_EQ(c.hydrogenBonds[5].symmetryA, "1_655");
  ASSERT_EQ(c.warnings.size(), 8u);
  EXPECT_EQ(c.unexplainedWarnings, 2);
  EXPECT_STREQ(checker::causeName(c.warnings[1].cause), "1-4");  // C1...C4, para atoms of the pyridine ring
  EXPECT_STREQ(checker::causeName(c.warnings[6].cause), "hydrogen-bond");
  ASSERT_EQ(c.networks.size(), 3u);
  EXPECT_TRUE(list("List2").end() != std::find(list("List2").begin(), list("List2").end(), "No. of Hydrogen Bonds = 6"));
  const auto report = fileLines(working() / "1100772.tlr");
  EXPECT_NE(std::find(report.begin(), report.end(), "    Number of Warning Contacts = 8, Unexplained = 2"), report.end());
}

// Donor...acceptor contacts of hydrogen bonds whose H the atom list does not
// place: the hydrogendifluoride ions of 1000451 (F...F 2.25-2.28 A, the
// formula's H5 not in the list), the phosphate O-H...O of 2000135 (2.52,
// 2.53 A); and in P 1 fixtures, the same O...O 2.5 A with the formula's H
// missing or not, and partly occupied.
TEST_F(PublishedGeometryTest, DonorAndAcceptorOfAHydrogenBondWithoutItsHydrogen) {
  for (const char* file : {"1000451.cif", "2000135.cif"})
    std::filesystem::copy_file(sampleCifFolder() / file, working() / file,
                               std::filesystem::copy_options::overwrite_existing);
  struct Case {
    const char* file;
    const char* formula;  // "" for a sample file
    const char* occupancy;
    std::vector<std::string> causes;  // of the warnings in order
  };
  const std::vector<Case> cases = {
      {"1000451.cif", "", "", {4, "hydrogen-not-placed"}},
      {"2000135.cif", "", "", {"hydrogen-not-placed", "hydrogen-not-placed", "1-4", "1-4", "1-4", "1-4"}},
      {"oo_h.cif", "H2 O2", "1", {"hydrogen-not-placed"}},
      {"oo.cif", "O2", "1", {"unexplained"}},
      {"oo_half.cif", "H2 O2", "0.5", {"partial-site"}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (*c.formula)
      put(c.file, std::string("data_oo\n_chemical_formula_sum '") + c.formula +
                      "'\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
                      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
                      "_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                      "O1 O 0.5 0.5 0.5 1\nO2 O 0.75 0.5 0.5 " +
                      c.occupancy + "\n");
    check(c.file);
    std::vector<std::string> causes;
    for (const auto& w : contacts().warnings) causes.push_back(checker::causeName(w.cause));
    EXPECT_EQ(causes, c.causes);
    EXPECT_EQ(contacts().unexplainedWarnings, static_cast<int>(std::count(causes.begin(), causes.end(), "unexplained")));
  }
}

// Whole runs at the hydrogen-bond rule's bounds: O1-H1 0.97 A along a, the
// acceptor O2 moved about H1 (H...O sum of radii 2.62, angle above 100).
TEST_F(PublishedGeometryTest, HydrogenBondsOfWholeRunsAtTheRulesBounds) {
  struct Case {
    const char* file;
    const char* acceptor;  // fractional x y z of O2
    bool bond;
    const char* cause;  // of the H1...O2 warning, "" when there is none
  };
  const Case cases[] = {
      {"straight.cif", "0.777 0.5 0.5", true, "hydrogen-bond"},  // H...O 1.80, 180 degrees: also a warning
      {"within.cif", "0.858 0.5 0.5", true, ""},                 // 2.61
      {"beyond.cif", "0.860 0.5 0.5", false, ""},                // 2.63
      {"at101.cif", "0.6428 0.7356 0.5", true, ""},              // H...O 2.40, 101 degrees
      {"at99.cif", "0.6345 0.7370 0.5", false, ""},              // 99 degrees
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    put(c.file, std::string("data_hb\n_chemical_formula_sum 'H O2'\n_cell_length_a 10\n_cell_length_b 10\n"
                            "_cell_length_c 10\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n"
                            "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                            "_atom_site_fract_z\nO1 O 0.5 0.5 0.5\nH1 H 0.597 0.5 0.5\nO2 O ") +
                    c.acceptor + "\n");
    check(c.file);
    const ContactsOutcome& o = contacts();
    ASSERT_EQ(o.hydrogenBonds.size(), c.bond ? 1u : 0u);
    if (c.bond) {
      EXPECT_EQ(o.hydrogenBonds[0].d + " " + o.hydrogenBonds[0].h + " " + o.hydrogenBonds[0].a, "O1 H1 O2");
      EXPECT_EQ(o.hydrogenBonds[0].symmetryA, ".");
    }
    if (*c.cause) {
      ASSERT_EQ(o.warnings.size(), 1u);
      EXPECT_STREQ(checker::causeName(o.warnings[0].cause), c.cause);
      EXPECT_EQ(o.unexplainedWarnings, 0);
    } else {
      EXPECT_TRUE(o.warnings.empty());
    }
    EXPECT_TRUE(listHas("List2", std::string("No. of Hydrogen Bonds = ") + (c.bond ? "1" : "0")));
  }
}

// The cell angles' uncertainties are in degrees (as cctbx takes them): a
// beta of 100.0(5) alone gives Si1-O1 its 1.573(8) (radians would give
// 1.5728(6)), the coordinates' 0.0001 add nothing to that digit.
TEST_F(PublishedGeometryTest, CellAngleUncertaintiesAgainstCctbx) {
  put("betasu.cif",
      "data_betasu\n_chemical_formula_sum 'Si O2'\n_cell_length_a 5.000\n_cell_length_b 6.000\n"
      "_cell_length_c 7.000\n_cell_angle_alpha 90\n_cell_angle_beta 100.0(5)\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n"
      "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Si1 Si 0.5000(1) 0.5000(1) 0.5000(1)\nO1 O 0.7000(1) 0.5000(1) 0.7000(1)\nO2 O 0.5000(1) 0.7500(1) 0.5000(1)\n");
  open();
  check("betasu.cif");
  const ContactsOutcome& c = contacts();
  ASSERT_EQ(c.bonds.size(), 2u);
  const checker::BondRow& b = c.bonds[0].b == "O1" ? c.bonds[0] : c.bonds[1];
  EXPECT_EQ(checker::valueSuText(b.distance.value, b.distance.su, 4), "1.573(8)");
  bool skip = false;
  const std::vector<Row> rows = oracle("betasu.cif", skip, working());
  if (skip) GTEST_SKIP() << "python3-cctbx is not installed for /usr/bin/python3";
  int compared = 0;
  for (const checker::BondRow& ours : c.bonds)
    for (const Row& r : rows)
      if (r.kind == "D" && sameEnds(r.labels, ours.a, ours.b)) {
        EXPECT_EQ(r.values[1], checker::valueSuText(ours.distance.value, ours.distance.su, 4)) << ours.a << " " << ours.b;
        ++compared;
      }
  EXPECT_EQ(compared, 2);
}

// The database's record lines carry the uncertainties too (the cell's in
// D0120 and D0140, the coordinates' in each atom's uncertainty record):
// CR903235, written from 2010787.cif, gives every bond and angle of the CIF
// with the same value and uncertainty text.
TEST_F(PublishedGeometryTest, RecordLinesGiveTheUncertaintiesOfTheirCif) {
  useSampleDatabase();
  extract({"CR903235"}, "3");
  std::filesystem::copy_file(sampleCifFolder() / "2010787.cif", working() / "2010787.cif",
                             std::filesystem::copy_options::overwrite_existing);
  open();
  auto texts = [this]() {
    std::vector<std::string> out;
    for (const checker::BondRow& b : contacts().bonds)
      out.push_back(b.a + " " + b.b + " " + checker::valueSuText(b.distance.value, b.distance.su, 4));
    for (const checker::AngleRow& a : contacts().angles)
      out.push_back(a.a + " " + a.centre + " " + a.c + " " + checker::valueSuText(a.angle.value, a.angle.su, 1));
    std::sort(out.begin(), out.end());
    return out;
  };
  check("CR903235.jst");
  const std::vector<std::string> fromRecords = texts();
  check("2010787.cif");
  const std::vector<std::string> fromCif = texts();
  EXPECT_EQ(fromRecords, fromCif);
  ASSERT_FALSE(fromRecords.empty());
  EXPECT_NE(std::find(fromRecords.begin(), fromRecords.end(), "Hg1 Si2 2.491(2)"), fromRecords.end());
}

// Without the surroundings the bonds across the cell's faces are missing and
// so are the 1,3 and 1,4 paths through them: 2000334 leaves 3 warnings
// unexplained, with them none (all fourteen are para atoms of its rings).
TEST_F(PublishedGeometryTest, TheSurroundingsCompleteThePathsOf2000334) {
  std::filesystem::copy_file(sampleCifFolder() / "2000334.cif", working() / "2000334.cif",
                             std::filesystem::copy_options::overwrite_existing);
  open();
  platform_->queueAnswer(std::string("N"));
  check("2000334.cif");
  EXPECT_EQ(contacts().unexplainedWarnings, 3);
  const std::string said = "    Surroundings not built: contacts and bonded paths across the cell's faces are not seen";
  auto report = fileLines(working() / "2000334.tlr");
  EXPECT_NE(std::find(report.begin(), report.end(), said), report.end());
  platform_->queueAnswer(std::string("Y"));
  check("2000334.cif");
  report = fileLines(working() / "2000334.tlr");
  EXPECT_EQ(std::find(report.begin(), report.end(), said), report.end());
  EXPECT_EQ(contacts().warnings.size(), 14u);
  for (const auto& w : contacts().warnings) EXPECT_STREQ(checker::causeName(w.cause), "1-4") << w.a << " " << w.b;
}

TEST_F(PublishedGeometryTest, WaterLabelsAreOxygenWhereTheFormulaHasNoTungsten) {
  std::filesystem::copy_file(sampleCifFolder() / "amcsd-00599.cif", working() / "amcsd-00599.cif",
                             std::filesystem::copy_options::overwrite_existing);
  put("wat.cif",
      "data_wat\n_chemical_formula_sum 'W1 O4 H2'\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
      "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nWat1 0.1 0.1 0.1\nO1 0.3 0.3 0.3\nZn1 0.6 0.6 0.6\n");
  open();
  check("amcsd-00599.cif");
  ASSERT_FALSE(contacts().labels.empty());
  for (const auto& f : contacts().labels) {
    EXPECT_TRUE(f.readAsWater) << f.label;
    EXPECT_EQ(f.element, "O");
  }
  EXPECT_TRUE(model().shortBonds.empty());
  EXPECT_EQ(listValue("List1", "Formula from Atoms List = ").find('W'), std::string::npos);
  // With W in the formula the label keeps its reading; Zn, which the formula lacks, is reported.
  check("wat.cif");
  ASSERT_EQ(contacts().labels.size(), 1u);
  EXPECT_EQ(contacts().labels[0].label, "Zn1");
  EXPECT_FALSE(contacts().labels[0].readAsWater);
  EXPECT_EQ(model().atom(1).atomElem, 74);
}

// Whole runs of one carbon in P 1 cells whose edges of 1.5 A bond it to its
// translations along one, two or three of them, two carbons in a 10 A cell,
// and the graphite sample's layers.
TEST_F(PublishedGeometryTest, NetworksOfWholeRunsAreDiscreteChainLayerOrFramework) {
  struct Case {
    const char* file;
    const char* edges;  // a b c
    const char* atoms;
    checker::NetworkDimension dimension;
  };
  using checker::NetworkDimension;
  const Case cases[] = {
      {"chain.cif", "1.5 10 10", "C1 C 0 0.5 0.5\n", NetworkDimension::Chain},
      {"layer.cif", "1.5 1.5 10", "C1 C 0 0 0.5\n", NetworkDimension::Layer},
      {"frame.cif", "1.5 1.5 1.5", "C1 C 0 0 0\n", NetworkDimension::Framework},
      {"pair.cif", "10 10 10", "C1 C 0.5 0.5 0.5\nC2 C 0.65 0.5 0.5\n", NetworkDimension::Discrete},
      {"1011060-graphite.cif", "", "", NetworkDimension::Layer},
  };
  std::filesystem::copy_file(sampleCifFolder() / "1011060-graphite.cif", working() / "1011060-graphite.cif",
                             std::filesystem::copy_options::overwrite_existing);
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (*c.edges) {
      std::istringstream edges(c.edges);
      std::string a, b, e;
      edges >> a >> b >> e;
      put(c.file, "data_net\n_chemical_formula_sum 'C'\n_cell_length_a " + a + "\n_cell_length_b " + b +
                      "\n_cell_length_c " + e +
                      "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                      "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n"
                      "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                      "_atom_site_fract_z\n" +
                      c.atoms);
    }
    check(c.file);
    ASSERT_EQ(contacts().networks.size(), 1u);
    EXPECT_STREQ(checker::dimensionName(contacts().networks[0].dimension), checker::dimensionName(c.dimension));
  }
}

// With the cation-anion and metal bonds the coordination polymers are whole:
// 1100772's Gd phosphonate chains (three in the cell) beside its 36 waters,
// 2000135's zincophosphate chains beside the dabconium ions. The dimensions
// against cod-tools' cif_molecule where it is installed, on the files whose
// bonds it draws as we do (molecular and coordination structures; it does
// not bond the ions of salts and minerals, which are frameworks here).
TEST_F(PublishedGeometryTest, CoordinationPolymersAreWholeNetworks) {
  const char* files[] = {"1100772.cif", "2000135.cif", "2000334.cif", "2010787.cif", "1010879.cif",
                         "1011060-graphite.cif", "10000001.cif", "1000054.cif", "9012273-annealed.cif"};
  for (const char* file : files)
    std::filesystem::copy_file(sampleCifFolder() / file, working() / file,
                               std::filesystem::copy_options::overwrite_existing);
  open();
  platform_->queueAnswer(std::string("Y"));
  check("1100772.cif");
  ASSERT_EQ(contacts().cellNetworks.size(), 2u);
  EXPECT_EQ(contacts().cellNetworks[0].formula, "H42C36N6O24P6Gd2");
  EXPECT_EQ(contacts().cellNetworks[0].dimension, checker::NetworkDimension::Chain);
  EXPECT_EQ(contacts().cellNetworks[0].copies, 3);
  EXPECT_EQ(contacts().cellNetworks[1].formula, "H2O1");
  EXPECT_EQ(contacts().cellNetworks[1].copies, 36);
  const auto report = fileLines(working() / "1100772.tlr");
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "    Network No.1 (B, C and M bonds):   H42C36N6O24P6Gd2 in the cell   chain   x3"),
            report.end());
  const bool oracle = std::system("command -v cif_molecule > /dev/null 2>&1") == 0;
  const char* names[] = {"discrete", "chain", "layer", "framework"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string name = file;
    if (name == "1100772.cif" || name == "2000334.cif") platform_->queueAnswer(std::string("Y"));  // > 300 atoms
    check(file);
    std::set<std::string> ours;
    for (const auto& n : contacts().cellNetworks) ours.insert(checker::dimensionName(n.dimension));
    EXPECT_FALSE(ours.empty());
    if (!oracle) continue;
    const std::filesystem::path out = working() / (std::string(file) + ".molecule.txt");
    const std::string command = "cif_molecule " + (sampleCifFolder() / file).string() + " > " + out.string() + " 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> theirs;
    for (const std::string& line : fileLines(out)) {
      std::istringstream words(line);
      std::string tag, value;
      words >> tag >> value;
      if (tag == "_cod_molecule_is_polymer" && value == "no") theirs.insert("discrete");
      if (tag == "_cod_molecule_polymer_dimension" && value.size() == 1 && value[0] >= '1' && value[0] <= '3')
        theirs.insert(names[value[0] - '0']);
    }
    EXPECT_EQ(ours, theirs);
  }
  if (!oracle) GTEST_SKIP() << "cod-tools (cif_molecule) is not installed: the dimensions were not held against it";
}

TEST_F(PublishedGeometryTest, TheFrameworkOf9013186IsBuiltWhole) {
  std::filesystem::copy_file(sampleCifFolder() / "9013186-pressure-hist.cif", working() / "9013186-pressure-hist.cif",
                             std::filesystem::copy_options::overwrite_existing);
  open();
  check("9013186-pressure-hist.cif");
  ASSERT_EQ(model().nMol, 1);
  EXPECT_EQ(model().molecules[1].formula, "O600Si336");  // the old bound stopped it at O578Si322
  ASSERT_EQ(contacts().networks.size(), 1u);
  EXPECT_EQ(contacts().networks[0].dimension, checker::NetworkDimension::Framework);
  for (const std::string& line : list("List2")) EXPECT_EQ(line.rfind("nm,NaMol=", 0), std::string::npos) << line;
}

}  // namespace
}  // namespace lyrd::checkertest
