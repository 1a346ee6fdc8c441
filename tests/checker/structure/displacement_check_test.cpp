// The displacement stage through whole runs on small files: every form a
// file gives the parameters in (CIF U, B and beta loops through both CIF
// readers, the record lines' four types, the STD report's lines) gives the
// U of the same U loop; labels of the aniso loop in another order and one
// missing; and the findings: Ueq against the file, a non-positive-definite
// atom, a cigar-shaped one (ratio 10), Ueq against the neighbours, the
// rigid-bond test, and the report section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "checker/readers/displacement_reading.h"
#include "checker/structure/displacement.h"
#include "checker_session.h"
#include "frontends/batch/checker_batch.h"

namespace lyrd::checkertest {
namespace {

constexpr double kPi = std::numbers::pi;

// A monoclinic cell and three sites with their U^ij (11 22 33 12 13 23).
constexpr double kCell[6] = {7.1, 9.3, 11.2, 90, 104.5, 90};
struct Site {
  const char* label;
  double x, y, z;
  std::array<double, 6> u;
};
const Site kSites[] = {
    {"C1", 0.11, 0.21, 0.31, {0.021, 0.034, 0.027, 0.004, 0.006, -0.002}},
    {"O1", 0.61, 0.41, 0.13, {0.045, 0.031, 0.052, -0.008, 0.011, 0.003}},
    {"N1", 0.31, 0.71, 0.83, {0.025, 0.025, 0.025, 0, 0, 0}},
};

std::array<double, 3> reciprocalLengths() {
  const double ca = std::cos(kCell[3] * kPi / 180), cb = std::cos(kCell[4] * kPi / 180),
               cg = std::cos(kCell[5] * kPi / 180);
  const double v = kCell[0] * kCell[1] * kCell[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  return {kCell[1] * kCell[2] * std::sin(kCell[3] * kPi / 180) / v,
          kCell[0] * kCell[2] * std::sin(kCell[4] * kPi / 180) / v,
          kCell[0] * kCell[1] * std::sin(kCell[5] * kPi / 180) / v};
}

// The six values of a site in a form: U, B, beta (cross terms twice) or
// beta with the cross terms once.
std::array<double, 6> inForm(const std::array<double, 6>& u, AnisoForm form) {
  static constexpr std::size_t kI[6] = {0, 1, 2, 0, 0, 1}, kJ[6] = {0, 1, 2, 1, 2, 2};
  const auto r = reciprocalLengths();
  std::array<double, 6> v{};
  for (std::size_t k = 0; k < 6; ++k) {
    switch (form) {
      case AnisoForm::B: v[k] = 8 * kPi * kPi * u[k]; break;
      case AnisoForm::Beta: v[k] = 2 * kPi * kPi * r[kI[k]] * r[kJ[k]] * u[k]; break;
      case AnisoForm::BetaHalf: v[k] = (k < 3 ? 2 : 4) * kPi * kPi * r[kI[k]] * r[kJ[k]] * u[k]; break;
      default: v[k] = u[k]; break;
    }
  }
  return v;
}

std::string num(double v, const char* format = "%.12g") {
  char buf[40];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string cellItems() {
  const char* names[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                          "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::string s;
  for (int k = 0; k < 6; ++k) s += std::string(names[k]) + " " + num(kCell[k]) + "\n";
  return s;
}

// A CIF from elsewhere with the sites (N1 given as Uiso only) and an aniso
// loop in `form`, its rows O1 before C1 and none for N1.
std::string cifWith(AnisoForm form, const std::string& head = "data_forms\n") {
  const char* prefix = form == AnisoForm::B ? "B" : form == AnisoForm::Beta ? "beta" : "U";
  std::string s = head + cellItems() + "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n";
  s += "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n";
  for (const Site& site : kSites)
    s += std::string(site.label) + " " + num(site.x) + " " + num(site.y) + " " + num(site.z) + " " +
         num(site.u[0], "%.4f") + "\n";
  s += "loop_\n_atom_site_aniso_label\n";
  for (const char* ij : {"11", "22", "33", "12", "13", "23"}) s += std::string("_atom_site_aniso_") + prefix + "_" + ij + "\n";
  for (int k : {1, 0}) {
    s += kSites[k].label;
    for (double v : inForm(kSites[k].u, form)) s += " " + num(v);
    s += "\n";
  }
  return s;
}

// Record lines: one line of the entry TEST0001 with `fields` at their columns.
std::string record(const std::string& code, std::initializer_list<std::pair<std::size_t, std::string>> fields) {
  std::string line = "TEST0001" + code;
  for (const auto& [column, text] : fields) {
    if (line.size() < column - 1) line.resize(column - 1, ' ');
    line.replace(column - 1, std::min(text.size(), line.size() - (column - 1)), text);
    if (line.size() < column - 1 + text.size()) line += text.substr(line.size() - (column - 1));
  }
  return line;
}

std::string eight(double v) {
  std::string t = num(v, "%8.6f");
  if (t.size() > 8) t = num(v, "%8.5f");
  return t;
}

// The sites as record lines with anisotropic records of `type` (1 to 4).
std::string recordsWith(char type) {
  const AnisoForm form = recordAnisoForm(type);
  std::string s = record("D0110", {{14, num(kCell[0], "%10.4f")}, {24, num(kCell[1], "%10.4f")}, {34, num(kCell[2], "%10.4f")}}) +
                  "\r\n";
  s += record("D0130", {{15, num(kCell[3], "%9.3f")}, {25, num(kCell[4], "%9.3f")}, {35, num(kCell[5], "%9.3f")}}) + "\r\n";
  s += record("E0110", {{14, "         1P1"}}) + "\r\n";
  for (const Site& site : kSites) {
    const std::string label = site.label;
    s += record("G0001", {{14, label.substr(0, 1) + " "}, {16, label.substr(1)}, {22, num(site.x, "%8.5f")},
                          {30, num(site.y, "%8.5f")}, {38, num(site.z, "%8.5f")}, {46, "2"}, {47, num(site.u[0], "%7.4f")}}) +
         "\r\n";
    if (label == "N1") continue;
    const auto v = inForm(site.u, form);
    s += record("G0003", {{14, label.substr(0, 1) + " "}, {16, label.substr(1)}, {19, std::string(1, type)},
                          {22, eight(v[0])}, {30, eight(v[1])}, {38, eight(v[2])}, {46, eight(v[3])},
                          {54, eight(v[4])}, {62, eight(v[5])}}) +
         "\r\n";
  }
  return s;
}

// The STD report's lines of the sites, with the type line after the Anis lines.
std::string stdWith(const char* typeName, AnisoForm form) {
  std::string s = "Cell Constants =  ";
  for (int k = 0; k < 6; ++k) s += num(kCell[k]) + "  ";
  s += "\r\nSpace Group = P1\r\nXYZL =  1  x,y,z\r\n";
  for (const Site& site : kSites) {
    char line[160];
    std::snprintf(line, sizeof line, "Atom = %-6s %-12s %-12s %-12s %-11s 1.0\r\n", site.label, num(site.x).c_str(),
                  num(site.y).c_str(), num(site.z).c_str(), num(site.u[0], "%.4f").c_str());
    s += line;
  }
  for (int k : {1, 0}) {
    char label[8];
    std::snprintf(label, sizeof label, "%-6s", kSites[k].label);
    s += std::string("Anis = ") + label + " ";
    for (double v : inForm(kSites[k].u, form)) s += eight(v);
    s += "\r\n";
  }
  s += std::string("Type of Anisotropic Thermal Factor = ") + typeName + "\r\n";
  return s;
}

class DisplacementRuns : public CheckerSessionTest {
 protected:
  const CheckOutcome& run(const std::string& name, const std::string& text) {
    put(name, text);
    if (!program_) open("optStandard");
    check(name);
    return program_->outcome();
  }
  // The Cartesian U of the input atom labelled `label` in the latest run.
  SymMat3 uOf(const std::string& label) {
    const CrystalModel& m = model();
    for (int n = 1; n <= m.noAtomIn; ++n)
      if (m.atom(n).label() == label || m.atom(n).label() == label.substr(0, 1) + " " + label.substr(1)) {
        EXPECT_TRUE(n < static_cast<int>(m.adpCart.size()) && m.adpCart[static_cast<std::size_t>(n)]) << label;
        if (n < static_cast<int>(m.adpCart.size()) && m.adpCart[static_cast<std::size_t>(n)])
          return *m.adpCart[static_cast<std::size_t>(n)];
      }
    ADD_FAILURE() << "no atom " << label;
    return {};
  }
};

TEST_F(DisplacementRuns, EveryFormGivesTheUOfTheULoop) {
  run("u.cif", cifWith(AnisoForm::U));
  const SymMat3 c1 = uOf("C1"), o1 = uOf("O1");
  const SymMat3 n1 = uOf("N1");
  // N1 has no aniso row: its Uiso, the same on every axis.
  EXPECT_DOUBLE_EQ(n1[0], 0.025);
  EXPECT_DOUBLE_EQ(n1[1], 0.025);
  EXPECT_DOUBLE_EQ(n1[3], 0);
  EXPECT_GT(std::fabs(c1[3]), 1e-4);  // the monoclinic cell mixes the axes

  struct Case {
    const char* name;
    std::string text;
    double tolerance;
  };
  const std::string own = "data_TEST0001.cif\n_journal_coden ?\n";
  const std::vector<Case> cases = {
      // The cell is read in single precision: beta, which carries the
      // reciprocal lengths, keeps their rounding.
      {"b.cif", cifWith(AnisoForm::B), 1e-12},
      {"beta.cif", cifWith(AnisoForm::Beta), 1e-8},
      {"TEST0001.cif", cifWith(AnisoForm::B, own), 1e-12},  // the query program's own layout: the line reader
      {"own-u.cif", cifWith(AnisoForm::U, "data_TEST0002.cif\n_journal_coden ?\n"), 1e-12},
      {"type1.jst", recordsWith('1'), 1e-6},
      {"type2.jst", recordsWith('2'), 1e-6},
      {"type3.jst", recordsWith('3'), 1e-5},
      {"type4.jst", recordsWith('4'), 1e-5},
      {"uij.out", stdWith("Uij", AnisoForm::U), 1e-6},
      {"bij.out", stdWith("Bij", AnisoForm::B), 1e-6},
      {"beta2hk.out", stdWith("betaij(2hk)", AnisoForm::Beta), 1e-5},
      {"betahk.out", stdWith("betaij(hk)", AnisoForm::BetaHalf), 1e-5},
  };
  for (const Case& c : cases) {
    const CheckOutcome& out = run(c.name, c.text);
    ASSERT_TRUE(out.displacement.given) << c.name;
    const SymMat3 a = uOf("C1"), b = uOf("O1"), n = uOf("N1");
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_NEAR(a[k], c1[k], c.tolerance) << c.name << " C1 " << k;
      EXPECT_NEAR(b[k], o1[k], c.tolerance) << c.name << " O1 " << k;
      EXPECT_NEAR(n[k], n1[k], 1e-12) << c.name << " N1 " << k;
    }
    ASSERT_EQ(out.displacement.atoms.size(), 3u) << c.name;
    EXPECT_FALSE(out.displacement.atoms[2].anisotropic) << c.name;
  }
}

TEST_F(DisplacementRuns, AnisoRowsWithoutASiteAreNamed) {
  std::string text = cifWith(AnisoForm::U) + "X9 0.01 0.01 0.01 0 0 0\n";
  const CheckOutcome& out = run("extra.cif", text);
  ASSERT_EQ(out.displacement.withoutSite.size(), 1u);
  EXPECT_EQ(out.displacement.withoutSite[0], "X9");
  const std::vector<std::string> report = fileLines(working() / "extra.tlr");
  EXPECT_NE(std::find(report.begin(), report.end(), " Anisotropic parameters without an atom site: X9"), report.end());
}

// An orthorhombic cell, so that the Cartesian U is the U^ij, and atoms whose
// parameters give each finding.
std::string findingsCif() {
  std::string s = "data_findings\n_cell_length_a 20\n_cell_length_b 20\n_cell_length_c 20\n"
                  "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                  "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
                  "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                  "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                  "Cg C 0.1 0.1 0.1 0.0400\n"        // cigar: eigenvalues 0.01, 0.01, 0.1
                  "Np C 0.1 0.5 0.1 0.0127\n"        // not positive definite
                  "Ud C 0.5 0.1 0.1 0.0250\n"        // Ueq 0.0200 against the file's 0.0250
                  "Ur C 0.5 0.5 0.5 0.0201\n"        // Ueq 0.0200, one unit of the last digit away: no finding
                  "C4 C 0.8 0.8 0.8 0.1\n"           // Uiso 0.1 beside two of 0.02: high
                  "C5 C 0.875 0.8 0.8 ?\n"           // 1.5 A along a: the neighbours' mean 0.06: low
                  "C6 C 0.95 0.8 0.8 ?\n"
                  "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                  "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
                  "Cg 0.01 0.01 0.1 0 0 0\n"
                  "Np -0.002 0.02 0.02 0 0 0\n"
                  "Ud 0.02 0.02 0.02 0 0 0\n"
                  "Ur 0.02 0.02 0.02 0 0 0\n"
                  "C5 0.02 0.02 0.02 0 0 0\n"
                  "C6 0.0205 0.02 0.02 0 0 0\n";
  return s;
}

TEST_F(DisplacementRuns, FindingsOfAtomsAndBonds) {
  const DisplacementOutcome& d = run("findings.cif", findingsCif()).displacement;
  auto atom = [&](const std::string& label) -> const AdpAtomOutcome& {
    for (const AdpAtomOutcome& a : d.atoms)
      if (a.label == label) return a;
    static const AdpAtomOutcome none;
    ADD_FAILURE() << "no atom " << label;
    return none;
  };
  using F = AdpFinding;
  const struct {
    const char* label;
    std::vector<F> findings;
  } expected[] = {
      {"Cg", {F::Elongated}}, {"Np", {F::NotPositiveDefinite}}, {"Ud", {F::UeqDiffers}}, {"Ur", {}},
      {"C4", {F::UeqHigh}},   {"C5", {F::UeqLow}},              {"C6", {}},
  };
  for (const auto& e : expected) EXPECT_EQ(atom(e.label).findings, e.findings) << e.label;
  EXPECT_DOUBLE_EQ(atom("Cg").elongation, 10);
  EXPECT_NEAR(atom("Cg").eigenvalues[0], 0.01, 1e-15);
  EXPECT_NEAR(atom("Cg").eigenvalues[2], 0.1, 1e-15);
  EXPECT_NEAR(atom("Np").eigenvalues[0], -0.002, 1e-15);
  EXPECT_NEAR(atom("C5").neighbourMean, (0.1 + 0.0605 / 3) / 2, 1e-12);

  // The bonds C4-C5 and C5-C6 along a: the differences of U11.
  ASSERT_EQ(d.bonds.size(), 2u);
  EXPECT_EQ(d.bonds[0].a + "-" + d.bonds[0].b, "C4-C5");
  EXPECT_NEAR(d.bonds[0].delta, 0.08, 1e-12);
  EXPECT_TRUE(d.bonds[0].flagged);
  EXPECT_EQ(d.bonds[1].a + "-" + d.bonds[1].b, "C5-C6");
  EXPECT_NEAR(d.bonds[1].delta, 0.0005, 1e-12);
  EXPECT_FALSE(d.bonds[1].flagged);  // below 0.001
  EXPECT_EQ(d.findingCount(), 6);

  const std::vector<std::string> report = fileLines(working() / "findings.tlr");
  auto line = [&](const std::string& start) {
    for (const std::string& l : report)
      if (l.rfind(start, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line(" Cg"), " Cg      Uani  0.0400   0.0400   0.0100   0.0100   0.1000   10.00    elongated 10.00");
  EXPECT_EQ(line(" C4      C5"), " C4      C5      1.500    0.0800   0.0010   flagged");
  EXPECT_EQ(line(" Number of Displacement Findings"), " Number of Displacement Findings = 6");
  // After every other section of the report.
  EXPECT_EQ(report.back(), " Number of Displacement Findings = 6");
}

TEST_F(DisplacementRuns, NoParametersNoSection) {
  std::string text = cifWith(AnisoForm::U);
  text = text.substr(0, text.find("loop_\n_atom_site_aniso_label"));
  // Without the U column and the aniso loop the file gives no parameters.
  std::string noU;
  for (const std::string& l : {std::string("_atom_site_U_iso_or_equiv\n")}) noU = l;
  std::size_t at = text.find(noU);
  text.erase(at, noU.size());
  for (const Site& site : kSites) {
    const std::string row = std::string(site.label) + " " + num(site.x) + " " + num(site.y) + " " + num(site.z);
    const std::size_t p = text.find(row);
    text.erase(p + row.size(), text.find('\n', p) - p - row.size());
  }
  const CheckOutcome& out = run("none.cif", text);
  EXPECT_FALSE(out.displacement.given);
  for (const std::string& l : fileLines(working() / "none.tlr")) EXPECT_EQ(l.find("Displacement"), std::string::npos);
}

TEST_F(DisplacementRuns, TheBatchTableJsonAndDatabaseSummaryReadTheOutcome) {
  put("findings.cif", findingsCif());
  std::ostringstream out, err;
  const std::string data = (dir_ / "LYRD").string();
  ASSERT_EQ(runCheckerBatch({"--data", data, "findings.cif"}, out, err), 0) << err.str();
  // The head ends in the adp column, the row in the six findings.
  std::istringstream table(out.str().substr(out.str().rfind("\nfile") + 1));
  std::string head, row;
  std::getline(table, head);
  std::getline(table, row);
  EXPECT_EQ(head.substr(head.size() - 7), "    adp");
  EXPECT_EQ(row.substr(row.size() - 7), "      6");

  out.str("");
  ASSERT_EQ(runCheckerBatch({"--data", data, "--json", "findings.cif"}, out, err), 0) << err.str();
  const std::string json = out.str();
  for (const char* member :
       {"\"adp\": {\"atoms\": [{\"label\": \"Cg\", \"ueq\": 0.04, \"eigenvalues\": [0.01, 0.01, 0.1], "
        "\"findings\": [\"elongated\"]}, ",
        "{\"label\": \"Np\", \"ueq\": 0.0126666667, \"eigenvalues\": [-0.002, 0.02, 0.02], "
        "\"findings\": [\"non-positive-definite\"]}",
        "\"bonds\": [{\"a\": \"C4\", \"b\": \"C5\", \"delta\": 0.08, \"flagged\": true}, "
        "{\"a\": \"C5\", \"b\": \"C6\", \"delta\": 0.0005, \"flagged\": false}]}"})
    EXPECT_NE(json.find(member), std::string::npos) << member << "\n" << json;

  // The database: entries with each finding, after the summary's other lines.
  useSampleDatabase();
  out.str("");
  ASSERT_EQ(runCheckerBatch({"--data", data, "--database"}, out, err), 0) << err.str();
  const std::string summary = out.str().substr(out.str().rfind("\n\n"));
  const std::size_t notRead = summary.find("entries not read");
  for (const char* line : {"entries with Ueq differing", "entries with non-positive ADPs  0",
                           "entries with elongated ADPs     8", "entries with rigid-bond alerts"}) {
    const std::size_t at = summary.find(line);
    EXPECT_NE(at, std::string::npos) << line << summary;
    EXPECT_GT(at, notRead) << line;
  }
}

}  // namespace
}  // namespace lyrd::checkertest
