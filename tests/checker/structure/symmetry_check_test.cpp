// The symmetry check: operations as a group (refused when not
// crystallographic), against the names of the file, missed symmetry, metric
// symmetry, settings the name leaves open and the reduced cell; on fixtures
// that show each fault and on every published sample and sample entry, held
// against spglib's and gemmi's python modules where they are installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "checker/structure/operation_verdict.h"
#include "checker/structure/spglib_symmetry.h"
#include "checker/structure/symmetry_check.h"
#include "checker/structure/symmetry_stage.h"
#include "checker_session.h"
#include "shared/cif/operation_group.h"

namespace lyrd::checkertest {
namespace {

using namespace ::lyrd::checker;

std::vector<gemmi::Op> ops(std::initializer_list<const char*> texts) {
  std::vector<gemmi::Op> out;
  for (const char* t : texts) out.push_back(gemmi::parse_triplet(t));
  return out;
}

// ------------------------------------------------------------ pure parts

TEST(OperationGroup, RefusesRotationsThatAreNotCrystallographic) {
  struct Case {
    const char* op;
    bool crystallographic;
  };
  const Case cases[] = {{"x,y,z", true},        {"-y,x-y,z+1/3", true}, {"y,-x,-z", true},
                        {"-x-x-x-x,y,z", false}, {"x+y,y,z", false},     {"x,y,0", false},
                        {"x+y,x,z", false}};
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(isCrystallographic(gemmi::parse_triplet(c.op), why), c.crystallographic) << c.op << " " << why;
  }
}

TEST(OperationGroup, NamesWhatTheListLacks) {
  // P 1 21/n 1 with x,-y,-z printed for -x,-y,-z.
  OperationGroupCheck misprint = checkOperationGroup(ops({"x,y,z", "-x+1/2,y+1/2,-z+1/2", "x,-y,-z", "x+1/2,-y+1/2,z+1/2"}));
  EXPECT_FALSE(misprint.group);
  EXPECT_NE(misprint.problem.find("product"), std::string::npos) << misprint.problem;
  // A fourfold without its cube.
  OperationGroupCheck inverse = checkOperationGroup(ops({"x,y,z", "-y,x,z", "-x,-y,z"}));
  EXPECT_FALSE(inverse.group);
  EXPECT_NE(inverse.problem.find("inverse y,-x,z"), std::string::npos) << inverse.problem;
  // Without x,y,z the rest is a group: the identity adds no atom.
  OperationGroupCheck noIdentity = checkOperationGroup(ops({"1/2-x,1/2+y,1/2+z", "1/2+x,1/2-y,z", "-x,-y,1/2+z"}));
  EXPECT_TRUE(noIdentity.group) << noIdentity.problem;
  EXPECT_FALSE(noIdentity.identityListed);
  // The centring belongs to the list: C 1 2/c 1 listed without its centred half.
  EXPECT_TRUE(checkOperationGroup(ops({"x,y,z", "-x,y,-z+1/2", "-x,-y,-z", "x,-y,z+1/2"}), centringVectors('C')).group);
  EXPECT_FALSE(checkOperationGroup(ops({"x,y,z", "x+1/2,y+1/2,z+1/4"}), centringVectors('P')).group);
  // Refused before any product is formed.
  OperationGroupCheck wild = checkOperationGroup(ops({"x,y,z", "-x-x-x-x,y,z"}));
  EXPECT_FALSE(wild.group);
  EXPECT_NE(wild.problem.find("not crystallographic"), std::string::npos);
}

TEST(OperationsAgainstName, FindTheOriginShiftOfAShiftedList) {
  // Quartz (10010.cif): P 31 2 1 with its origin 1/6 along c.
  const std::vector<gemmi::Op> quartz =
      ops({"x,y,z", "y,x,1/3-z", "-y,x-y,1/3+z", "-x,-x+y,2/3-z", "-x+y,-x,2/3+z", "x-y,-y,-z"});
  std::optional<GroupName> name = nameOfOperations(quartz);
  ASSERT_TRUE(name && name->sg);
  EXPECT_EQ(name->sg->number, 152);
  EXPECT_EQ(originShiftText(name->shift), "(0, 0, 1/6)");
  GivenNames names;
  names.hm = "P 31 2 1";
  const std::string text = operationsAgainstNames(quartz, names);
  EXPECT_NE(text.find("origin shift of (0, 0, 1/6)"), std::string::npos) << text;
  names.hm = "P 32 2 1";
  EXPECT_EQ(operationsAgainstNames(quartz, names).find("differ only by an origin shift"), std::string::npos);
  // The standard list agrees with its name, its Hall symbol and its number.
  const std::vector<gemmi::Op> standard = withCentring(
      ops({"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "y,x,-z", "x-y,-y,-z+2/3", "-x,-x+y,-z+1/3"}), {});
  EXPECT_EQ(operationsAgainstNames(standard, {"P 31 2\"", "P 31 2 1", 152}), "");
  EXPECT_NE(operationsAgainstNames(standard, {"", "", 154}), "");
}

// ------------------------------------------------------------ verdicts on a list

// A list, its lattice letter and its names, as the symmetry stage judges them.
struct VerdictCase {
  std::string what;
  std::vector<gemmi::Op> listed;
  char lattice;
  GivenNames names;
};

// Every tabulated setting as its file would list it (without the centring),
// named by its H-M symbol, alternately with its Hall symbol or a wrong
// number; and the lists that are no group, shifted, without the identity or
// empty, and one H-M name that the cell angles read in two ways.
std::vector<VerdictCase> verdictCases() {
  std::vector<VerdictCase> cases;
  int k = 0;
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    VerdictCase c{sg.xhm(), sg.operations().sym_ops, sg.centring_type(), {}};
    c.names.hm = sg.xhm();
    c.names.number = sg.number;
    if (sg.ext == 'H') c.names.gamma = 120;
    if (++k % 3 == 0) c.names.hall = sg.hall;
    if (k % 7 == 0) c.names.number = sg.number % 230 + 1;
    cases.push_back(c);
  }
  const std::vector<gemmi::Op> quartz =
      ops({"x,y,z", "y,x,1/3-z", "-y,x-y,1/3+z", "-x,-x+y,2/3-z", "-x+y,-x,2/3+z", "x-y,-y,-z"});
  const std::vector<gemmi::Op> misprint = ops({"x,y,z", "-x+1/2,y+1/2,-z+1/2", "x,-y,-z", "x+1/2,-y+1/2,z+1/2"});
  const std::vector<gemmi::Op> noIdentity = ops({"1/2-x,1/2+y,1/2+z", "1/2+x,1/2-y,z", "-x,-y,1/2+z"});
  const std::vector<gemmi::Op> r3 = ops({"x,y,z", "-y,x-y,z", "-x+y,-x,z"});
  cases.push_back({"quartz shifted", quartz, 'P', {"", "P 31 2 1", 152, 90, 120}});
  cases.push_back({"quartz as P 32 2 1", quartz, 'P', {" P 32 2\"", "P 32 2 1", 154, 90, 120}});
  cases.push_back({"misprinted", misprint, 'P', {"", "P 1 21/n 1", 14, 90, 90}});
  cases.push_back({"without x,y,z", noIdentity, 'P', {"", "P n a 21", 33, 90, 90}});
  cases.push_back({"centred half missing", ops({"x,y,z", "-x,y,-z+1/2", "-x,-y,-z", "x,-y,z+1/2"}), 'C', {"", "C 1 2/c 1", 15, 90, 90}});
  cases.push_back({"fourfold without its cube", ops({"x,y,z", "-y,x,z", "-x,-y,z"}), 'P', {"", "P 4", 75, 90, 90}});
  cases.push_back({"empty", {}, 'P', {"", "P 1", 1, 90, 90}});
  cases.push_back({"R 3 on hexagonal angles", r3, 'R', {"", "R 3", 146, 90, 120}});
  cases.push_back({"R 3 on rhombohedral angles", r3, 'R', {"", "R 3", 146, 80, 80}});
  return cases;
}

// The verdict as the symmetry stage reached it from the group check, the
// naming and the comparison with the names, each asked afresh.
OperationVerdict verdictPiecewise(const VerdictCase& c) {
  OperationVerdict v;
  v.listed = !c.listed.empty();
  if (v.listed) v.check = checkOperationGroup(c.listed, centringVectors(c.lattice));
  v.full = withCentring(c.listed, centringVectors(c.lattice));
  if (!v.group()) return v;
  bool identity = false;
  for (const gemmi::Op& op : v.full) identity = identity || op == gemmi::Op::identity();
  if (!identity) v.full.insert(v.full.begin(), gemmi::Op::identity());
  v.formed = nameOfOperations(v.full);
  v.againstNames = operationsAgainstNames(v.full, c.names);
  std::set<gemmi::Op::Rot> rotations;
  for (const gemmi::Op& op : v.full) {
    rotations.insert(op.rot);
    if (op.rot == gemmi::Op::identity().rot)
      v.pureTranslations.push_back({op.tran[0] / 24.0, op.tran[1] / 24.0, op.tran[2] / 24.0});
  }
  v.rotations.assign(rotations.begin(), rotations.end());
  return v;
}

void expectSameVerdict(const OperationVerdict& a, const OperationVerdict& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.listed, b.listed);
  EXPECT_EQ(a.check.group, b.check.group);
  EXPECT_EQ(a.check.identityListed, b.check.identityListed);
  EXPECT_EQ(a.check.problem, b.check.problem);
  EXPECT_EQ(a.full, b.full);
  ASSERT_EQ(a.formed.has_value(), b.formed.has_value());
  if (a.formed) {
    EXPECT_EQ(a.formed->sg, b.formed->sg);
    EXPECT_EQ(a.formed->shift, b.formed->shift);
  }
  EXPECT_EQ(a.againstNames, b.againstNames);
  EXPECT_EQ(a.rotations, b.rotations);
  EXPECT_EQ(a.pureTranslations, b.pureTranslations);
}

TEST(OperationVerdicts, AreWhatTheChecksGiveOneByOne) {
  int groups = 0, named = 0, against = 0;
  for (const VerdictCase& c : verdictCases()) {
    const OperationVerdict v = operationVerdict(c.listed, c.lattice, c.names);
    expectSameVerdict(v, verdictPiecewise(c), c.what);
    groups += v.group();
    named += v.formed && v.formed->sg;
    against += !v.againstNames.empty();
  }
  // Every tabulated setting is a group and names itself; the lists above
  // that are not, and the wrong numbers, are told.
  const int settings = static_cast<int>(std::size(gemmi::spacegroup_tables::main));
  EXPECT_EQ(groups, settings + 6);
  EXPECT_EQ(named, settings + 6);
  EXPECT_GT(against, settings / 7);
}

TEST(OperationVerdicts, FromTheMemoAreTheVerdictsAskedAfresh) {
  std::vector<VerdictCase> cases;
  const std::vector<VerdictCase> all = verdictCases();
  for (std::size_t k = 0; k < all.size(); ++k)
    if (k % 9 == 0 || k + 12 >= all.size()) cases.push_back(all[k]);
  std::vector<OperationVerdict> fresh;
  for (const VerdictCase& c : cases) fresh.push_back(operationVerdict(c.listed, c.lattice, c.names));
  // A memo that holds every case answers the second round from memory; one
  // of 16 drops verdicts as it goes; one of 1 keeps only the last.
  for (std::size_t capacity : {std::size_t{256}, std::size_t{16}, std::size_t{1}}) {
    SCOPED_TRACE(capacity);
    OperationVerdictMemo memo(capacity);
    for (int round = 0; round < 2; ++round)
      for (std::size_t k = 0; k < cases.size(); ++k) {
        const VerdictCase& c = cases[k];
        expectSameVerdict(memo.verdict(c.listed, c.lattice, c.names), fresh[k], c.what);
        EXPECT_LE(memo.size(), capacity);
      }
    if (capacity >= cases.size()) {
      EXPECT_EQ(memo.reused(), cases.size());
    }
    // The same list asked twice in a row is remembered at any capacity.
    memo.verdict(cases[0].listed, cases[0].lattice, cases[0].names);
    const std::uint64_t before = memo.reused();
    memo.verdict(cases[0].listed, cases[0].lattice, cases[0].names);
    EXPECT_EQ(memo.reused(), before + 1);
  }
}

TEST(OperationVerdicts, TheMemoTellsApartWhatTheNamesAndAnglesTell) {
  // One list: R 3 on hexagonal axes. The name "R 3" reads as R 3:H on
  // hexagonal angles (agreeing) and as R 3:R on rhombohedral ones; the
  // number and the Hall symbol are part of the verdict as well.
  const std::vector<gemmi::Op> r3 = ops({"x,y,z", "-y,x-y,z", "-x+y,-x,z"});
  const GivenNames variants[] = {{"", "R 3", 146, 90, 120}, {"", "R 3", 146, 80, 80},   {"", "R 3", 146, 90, 119},
                                 {"", "R 3", 147, 90, 120}, {"R 3", "", 0, 90, 120},    {"P 3", "", 0, 90, 120},
                                 {"", "R 3:H", 0, 80, 80},  {"", "R 3:H ", 0, 80, 80}};
  OperationVerdictMemo memo;
  for (int round = 0; round < 2; ++round)
    for (const GivenNames& names : variants) {
      const std::string what = names.hall + "/" + names.hm + "/" + std::to_string(names.number) + "/" +
                               std::to_string(names.alpha);
      expectSameVerdict(memo.verdict(r3, 'R', names), operationVerdict(r3, 'R', names), what);
    }
  // Gamma 119 and 120 read "R 3" alike: one verdict for both.
  EXPECT_EQ(memo.size(), std::size(variants) - 1);
  EXPECT_EQ(operationVerdict(r3, 'R', variants[0]).againstNames, "");
  EXPECT_NE(operationVerdict(r3, 'R', variants[3]).againstNames, "");
  EXPECT_NE(operationVerdict(r3, 'R', variants[5]).againstNames, "");
  // The lattice letter is part of the list: R 3 listed on a P lattice is P 3.
  EXPECT_EQ(memo.verdict(r3, 'P', variants[0]).formed->sg->number, 143);
  EXPECT_EQ(memo.verdict(r3, 'R', variants[0]).formed->sg->number, 146);
}

TEST(MetricSymmetry, IsTheLatticeTheCellHoldsWithinTheTolerances) {
  struct Case {
    CellConstants cell;
    char lattice;
    LatticeSystem system;
  };
  const Case cases[] = {
      {{5.582, 5.582, 5.582, 90, 90, 90}, 'P', LatticeSystem::Cubic},
      {{5.5, 5.52, 5.49, 90, 90, 90}, 'P', LatticeSystem::Cubic},       // each within 0.5 % of 5.505
      {{5.5, 5.6, 5.4, 90, 90, 90}, 'P', LatticeSystem::Orthorhombic},  // beyond
      {{4.604, 4.604, 5.207, 90, 90, 120}, 'P', LatticeSystem::Hexagonal},
      {{4, 4, 10, 90, 90, 120}, 'R', LatticeSystem::Rhombohedral},
      {{5, 6, 7, 90, 90.9, 90}, 'P', LatticeSystem::Orthorhombic},  // within 1 degree of 90
      {{5, 6, 7, 90, 91.2, 90}, 'P', LatticeSystem::Monoclinic},
      {{5, 5, 5, 90, 90, 90}, 'F', LatticeSystem::Cubic},
      {{7.18, 7.27, 7.32, 92.01, 118.99, 104.95}, 'P', LatticeSystem::Triclinic},
  };
  for (const Case& c : cases) {
    auto s = metricLatticeSystem(c.cell, c.lattice);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(latticeSystemName(*s), std::string(latticeSystemName(c.system))) << c.cell.a << " " << c.cell.beta;
  }
  // The hexagonal metric of a trigonal group is its own lattice's.
  EXPECT_EQ(latticeSystemOfGroup(152, 'P'), LatticeSystem::Hexagonal);
  EXPECT_EQ(latticeSystemOfGroup(167, 'R'), LatticeSystem::Rhombohedral);
}

TEST(OriginChoice, IsToldByMultiplicitiesElseByTheFormula) {
  const std::vector<const gemmi::SpaceGroup*> settings = settingsOfSymbol(*gemmi::find_spacegroup_by_name("P n n n:1"));
  ASSERT_EQ(settings.size(), 2u);
  // 0,0,0 lies on a 222 site of origin choice 1 (2 images), on an
  // inversion centre of origin choice 2 (4 images).
  EXPECT_EQ(settingsByMultiplicity(settings, {{{0, 0, 0}, "Fe", 1, 4}}), (std::vector<bool>{false, true}));
  EXPECT_EQ(settingsByMultiplicity(settings, {{{0, 0, 0}, "Fe", 1, 2}}), (std::vector<bool>{true, false}));
  EXPECT_EQ(settingsByMultiplicity(settings, {{{0, 0, 0}, "Fe", 1, 0}}), (std::vector<bool>{false, false}));
  const std::vector<EvidenceSite> sites = {{{0, 0, 0}, "Fe", 1, 0}, {{0.1, 0.2, 0.3}, "O", 1, 0}};
  // Fe2 O8 in origin choice 1, Fe4 O8 in origin choice 2.
  EXPECT_EQ(settingsByFormula(settings, sites, formulaAmounts("Fe O2"), 4), (std::vector<bool>{false, true}));
  EXPECT_EQ(settingsByFormula(settings, sites, formulaAmounts("Fe O2"), 2), (std::vector<bool>{false, false}));
  EXPECT_EQ(settingsByFormula(settings, sites, formulaAmounts("Fe O2"), 0), (std::vector<bool>{false, true}));
  EXPECT_EQ(settingsByFormula(settings, sites, formulaAmounts("Fe O4"), 0), (std::vector<bool>{true, false}));
  EXPECT_EQ(formulaAmounts("C6 H12.5 N O2"), (std::map<std::string, double>{{"C", 6}, {"H", 12.5}, {"N", 1}, {"O", 2}}));
}

TEST(MissedSymmetry, ThePreTestFindsWhatSpglibFinds) {
  const std::array<std::array<double, 3>, 3> axes = {{{6, 0, 0}, {0, 7, 0}, {0, 0, 8}}};
  const SiteRotation identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const SiteRotation inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // Two sites related by a centre of symmetry at 1/4,1/4,1/4, and a third on it.
  const std::vector<SpglibSite> centred = {{{0.1, 0.2, 0.3}, 1}, {{0.4, 0.3, 0.2}, 1}, {{0.25, 0.25, 0.25}, 2}};
  EXPECT_TRUE(mapsOntoItself(axes, centred, {inversion}, {}, 0.1));
  EXPECT_FALSE(mapsOntoItself(axes, centred, {identity}, {{0, 0, 0}}, 0.1));
  EXPECT_EQ(spglibOperationCount(axes, centred, 0.1), 2);
  // Within 0.1 A but not within 0.01 A.
  const std::vector<SpglibSite> nearly = {{{0.1, 0.2, 0.3}, 1}, {{0.408, 0.3, 0.2}, 1}, {{0.25, 0.25, 0.25}, 2}};
  EXPECT_TRUE(mapsOntoItself(axes, nearly, {inversion}, {}, 0.1));
  EXPECT_FALSE(mapsOntoItself(axes, nearly, {inversion}, {}, 0.01));
  // A cell twice as long as the structure's along a: found, unless the
  // translation is one the group has (its centring).
  const std::vector<SpglibSite> doubled = {{{0.05, 0.2, 0.3}, 1}, {{0.55, 0.2, 0.3}, 1}, {{0.2, 0.6, 0.1}, 2},
                                           {{0.7, 0.6, 0.1}, 2}};
  EXPECT_TRUE(mapsOntoItself(axes, doubled, {identity}, {{0, 0, 0}}, 0.1));
  EXPECT_FALSE(mapsOntoItself(axes, doubled, {identity}, {{0, 0, 0}, {0.5, 0, 0}}, 0.1));
  EXPECT_EQ(spglibOperationCount(axes, doubled, 0.1), 2);
  // Sites typed apart are never matched: the doubled cell of two kinds.
  std::vector<SpglibSite> typed = doubled;
  typed[1].type = 3;
  EXPECT_FALSE(mapsOntoItself(axes, typed, {identity}, {{0, 0, 0}}, 0.1));
  std::optional<SpglibGroup> g = spglibGroup(axes, centred, 0.1);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->number, 2);
  EXPECT_EQ(g->symbol, "P-1");
}

// ------------------------------------------------------------ whole runs

class SymmetryRunTest : public CheckerSessionTest {
 protected:
  // A CIF with the given symmetry lines, a cell and atom sites.
  void putCif(const std::string& name, const std::string& symmetry, const std::string& cell, const std::string& atoms) {
    put(name, "data_fixture\n" + cell + symmetry +
                  "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                  "_atom_site_fract_z\n" +
                  atoms);
  }
  const SymmetryOutcome& outcome() const { return program_->outcome().symmetry; }
  std::vector<std::string> kinds() const {
    std::vector<std::string> k;
    for (const SymmetryFinding& f : outcome().findings) k.emplace_back(findingKindName(f.kind));
    return k;
  }
  std::string texts() const {
    std::string t;
    for (const SymmetryFinding& f : outcome().findings) t += f.text + "\n";
    return t;
  }
  static constexpr const char* kMonoclinicCell =
      "_cell_length_a 5.78\n_cell_length_b 6.34\n_cell_length_c 16.88\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 97.6\n_cell_angle_gamma 90\n";
  static constexpr const char* kOneSite = "Sr1 Sr 0.1786 0.4184 0.2385\n";
  static constexpr const char* kMisprinted =
      "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x+1/2,y+1/2,-z+1/2\nx,-y,-z\nx+1/2,-y+1/2,z+1/2\n";
};

TEST_F(SymmetryRunTest, AMisprintedListWithANameBuildsTheNamedGroupsCell) {
  putCif("named.cif", std::string("_symmetry_space_group_name_H-M 'P 1 21/n 1'\n") + kMisprinted, kMonoclinicCell,
         kOneSite);
  open();
  check("named.cif");
  EXPECT_EQ(kinds(), std::vector<std::string>{"operations-not-a-group"});
  EXPECT_NE(texts().find("built from P 1 21/n 1"), std::string::npos) << texts();
  EXPECT_EQ(model().noEquivPos, 4);
  EXPECT_EQ(model().noAtomCell, 4);  // the closed list would give 8
  EXPECT_TRUE(listHas("List2", "Symmetry: " + outcome().findings[0].text));
  const std::string report = slurpFile(working() / "named.tlr");
  EXPECT_NE(report.find(" Symmetry Check\r\n"), std::string::npos);
  EXPECT_NE(report.find("    operations-not-a-group: The 4 operations"), std::string::npos);
}

TEST_F(SymmetryRunTest, AMisprintedListWithoutANameIsUsedAsGivenAndMarked) {
  putCif("bare.cif", kMisprinted, kMonoclinicCell, kOneSite);
  open();
  check("bare.cif");
  EXPECT_EQ(kinds(), std::vector<std::string>{"operations-not-a-group"});
  EXPECT_NE(texts().find("list as given, not closed"), std::string::npos) << texts();
  EXPECT_EQ(model().noEquivPos, 4);
  EXPECT_EQ(model().noAtomCell, 4);
}

TEST_F(SymmetryRunTest, ListsWithoutTheIdentityOrMissingInversesAndShiftedLists) {
  struct Case {
    const char* name;
    const char* symmetry;
    std::vector<std::string> kinds;
    const char* text;  // a part of the findings' text
    int operations;    // used for the cell
    const char* cell;
  };
  auto cell = [](const char* a, const char* b, const char* angles) {
    return std::string("_cell_length_a ") + a + "\n_cell_length_b " + b + "\n_cell_length_c 7.3\n" + angles;
  };
  const std::string right = "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  const std::string oblique = "_cell_angle_alpha 81\n_cell_angle_beta 97\n_cell_angle_gamma 104\n";
  const std::string orthorhombic = cell("5.1", "6.3", right.c_str()), tetragonal = cell("5.1", "5.1", right.c_str()),
                    triclinic = cell("5.1", "6.3", oblique.c_str());
  const std::vector<Case> cases = {
      // Pna21 without x,y,z (as 8103382.cif): the identity adds no atom.
      {"noident.cif",
       "_symmetry_space_group_name_H-M 'P n a 21'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
       "'1/2-x,1/2+y,1/2+z'\n'1/2+x,1/2-y,z'\n'-x,-y,1/2+z'\n",
       {}, "", 4, orthorhombic.c_str()},
      // A fourfold without its inverse, P 4 named.
      {"inverse.cif",
       "_symmetry_space_group_name_H-M 'P 4'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-y,x,z\n-x,-y,z\n",
       {"operations-not-a-group"}, "the inverse y,-x,z of -y,x,z is missing", 4, tetragonal.c_str()},
      // P -1 with its centre of symmetry at 1/4,0,0.
      {"shifted.cif",
       "_symmetry_space_group_name_H-M 'P -1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n1/2-x,-y,-z\n",
       {"operations-against-name"}, "origin shift of (1/4, 0, 0)", 2, triclinic.c_str()},
      // Refused before the group is formed; the name gives the group.
      {"wild.cif",
       "_symmetry_space_group_name_H-M 'P -1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x-x-x-x,y,z\n",
       {}, "", 2, triclinic.c_str()},
  };
  // Sites of three elements in general positions: no symmetry beyond the group's.
  const char* sites = "Sr1 Sr 0.1786 0.4184 0.2385\nO1 O 0.3312 0.0921 0.4417\nC1 C 0.6123 0.2771 0.1189\n";
  for (const Case& c : cases) putCif(c.name, c.symmetry, c.cell, sites);
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c.name);
    EXPECT_EQ(kinds(), c.kinds) << texts();
    EXPECT_NE(texts().find(c.text), std::string::npos) << texts();
    EXPECT_EQ(model().noEquivPos, c.operations);
  }
  check("wild.cif");
  bool refused = false;
  for (const std::string& s : list("List1")) refused = refused || s.find("not crystallographic") != std::string::npos;
  EXPECT_TRUE(refused);
}

TEST_F(SymmetryRunTest, NamesThatLeaveTheSettingOpenOrAreNotUnderstood) {
  const char* cell =
      "_cell_length_a 6\n_cell_length_b 7\n_cell_length_c 8\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
      "_cell_angle_gamma 90\n";
  const std::string sites =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "_atom_site_symmetry_multiplicity\nFe1 Fe 0 0 0 4\n";
  put("told.cif", std::string("data_t\n") + cell + "_symmetry_space_group_name_H-M 'P N N N'\n" + sites);
  put("guess.cif", std::string("data_g\n") + cell + "_symmetry_space_group_name_H-M 'P n n n'\n" +
                       "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                       "Fe1 0.1 0.2 0.3\n");
  put("unknown.cif", std::string("data_u\n") +
                         "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 80\n"
                         "_cell_angle_beta 80\n_cell_angle_gamma 80\n"
                         "_symmetry_space_group_name_H-M 'R 3 c {rhombohedral axes}'\n" +
                         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                         "Fe1 0.1 0.2 0.3\n");
  put("rhomb.cif", std::string("data_r\n") +
                       "_cell_length_a 5.5\n_cell_length_b 5.5\n_cell_length_c 5.5\n_cell_angle_alpha 55.3\n"
                       "_cell_angle_beta 55.3\n_cell_angle_gamma 55.3\n_symmetry_space_group_name_H-M 'R -3 c'\n" +
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\nFe1 Fe 0.105 0.105 0.105\nO1 O 0.553 -0.053 0.25\n");
  open();
  // R without a setting on a rhombohedral cell: rhombohedral axes, 12 operations.
  check("rhomb.cif");
  EXPECT_EQ(kinds(), std::vector<std::string>{}) << texts();
  EXPECT_EQ(model().noEquivPos, 12);
  check("told.cif");
  // One atom at the origin has more symmetry than any group: only that is found.
  EXPECT_EQ(kinds(), std::vector<std::string>{"missed-symmetry"}) << texts();
  EXPECT_EQ(model().noAtomCell, 4);  // origin choice 2, as the multiplicity says (origin choice 1 gives 2)
  check("guess.cif");
  EXPECT_EQ(kinds(), std::vector<std::string>{"setting-guessed"}) << texts();
  check("unknown.cif");
  EXPECT_EQ(kinds(), std::vector<std::string>{"name-not-understood"}) << texts();
}

// ------------------------------------------------------------ the samples

// The findings of the published samples: every other sample is consistent.
const std::map<std::string, std::string>& sampleFindings() {
  static const std::map<std::string, std::string> f = {
      {"10010.cif", "operations-against-name"},
      {"1011060-graphite.cif", "missed-symmetry"},
      {"9000133-annealed.cif", "metric-symmetry"},
      {"1001627-spacegroup-A-1.cif", "metric-symmetry"},
  };
  return f;
}

std::string commandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  return ::pclose(pipe) == 0 ? text : std::string();
}

bool pythonHas(const char* modules) {
  return std::system(("/usr/bin/python3 -c 'import " + std::string(modules) + "' >/dev/null 2>&1").c_str()) == 0;
}

std::string oracle() { return (fs::path(LYRD_SOURCE_DIR) / "tests/checker/structure/fixtures/symmetry_oracle.py").string(); }

struct RunCell {
  std::string name;
  CellConstants cell;
  char lattice;
  std::array<double, 6> reduced;
};

// Niggli cells against gemmi's python GruberVector, to 0.01 A and 0.1 degree.
void expectGemmisNiggliCells(const std::vector<RunCell>& cells, const fs::path& dir) {
  if (!pythonHas("gemmi")) GTEST_SKIP() << "python3-gemmi is not installed";
  const fs::path list = dir / "cells.txt";
  {
    std::ofstream out(list);
    out.precision(9);
    for (const RunCell& c : cells)
      out << c.cell.a << " " << c.cell.b << " " << c.cell.c << " " << c.cell.alpha << " " << c.cell.beta << " "
          << c.cell.gamma << " " << c.lattice << "\n";
  }
  std::istringstream in(commandOutput("/usr/bin/python3 " + oracle() + " niggli " + list.string()));
  for (const RunCell& c : cells) {
    std::array<double, 6> want{};
    for (double& v : want) in >> v;
    ASSERT_TRUE(in) << c.name;
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(c.reduced[k], want[k], k < 3 ? 0.01 : 0.1) << c.name << " " << k;
  }
}

RunCell runCell(const std::string& name, const CrystalModel& m, const SymmetryOutcome& o) {
  RunCell c{name, {m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma}, 'P', o.reducedCell};
  const char l = m.latticeType.empty() ? 'P' : m.latticeType[0];
  c.lattice = std::string("ABCIFR").find(l) != std::string::npos ? l : 'P';
  if (c.lattice == 'R' && m.cellAlpha == m.cellBeta && m.cellBeta == m.cellGamma && m.cellA == m.cellB &&
      m.cellB == m.cellC)
    c.lattice = 'P';  // rhombohedral axes: a primitive cell
  return c;
}

TEST_F(SymmetryRunTest, PublishedSamplesGiveExactlyTheExplainedFindings) {
  const std::vector<std::string> names = useSampleCifs();
  ASSERT_EQ(names.size(), 44u);
  open();
  std::vector<RunCell> cells;
  std::map<std::string, std::array<double, 6>> reduced;
  std::map<std::string, std::pair<int, int>> groups;  // number and operations in the cell
  std::map<std::string, std::pair<std::string, std::string>> firstRun;  // findings and report
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    check(name);
    ASSERT_TRUE(outcome().checked);
    auto it = sampleFindings().find(name);
    EXPECT_EQ(kinds(), it == sampleFindings().end() ? std::vector<std::string>{} : std::vector<std::string>{it->second})
        << texts();
    ASSERT_TRUE(outcome().hasReducedCell);
    cells.push_back(runCell(name, model(), outcome()));
    reduced[name] = outcome().reducedCell;
    groups[name] = {outcome().groupNumber, outcome().cellOperations};
    firstRun[name] = {texts(), slurpFile(working() / (name.substr(0, name.size() - 4) + ".tlr"))};
    EXPECT_NE(firstRun[name].second.find(" Symmetry Check\r\n"), std::string::npos);
  }
  // Checked again, last first, each file's verdicts on its list come from
  // the checker's memory: the findings and the report stay as they were.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    SCOPED_TRACE(*it + " again");
    check(*it);
    EXPECT_EQ(texts(), firstRun[*it].first);
    EXPECT_EQ(slurpFile(working() / (it->substr(0, it->size() - 4) + ".tlr")), firstRun[*it].second);
    EXPECT_EQ(outcome().groupNumber, groups[*it].first);
    EXPECT_EQ(outcome().cellOperations, groups[*it].second);
  }
  // Graphite at 0.1 A: P6_3/mmc.
  check("1011060-graphite.cif");
  EXPECT_NE(texts().find("P6_3/mmc (No. 194"), std::string::npos) << texts();
  EXPECT_NE(texts().find("at 0.1 A"), std::string::npos);
  // The same structure in derived settings has one reduced cell.
  for (const auto& [a, b] : {std::pair<const char*, const char*>{"9010219-rhombohedral.cif", "9010219-synthesized.cif"},
                             {"9001432-origin-1.cif", "9001432-initially-annealed.cif"},
                             {"1000002-test-hm.cif", "1000002-unique-axis-c.cif"}})
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(reduced[a][k], reduced[b][k], k < 3 ? 0.001 : 0.01) << a << " " << k;

  // The group of the operations is spglib's at 0.01 A; missed symmetry
  // where spglib at 0.1 A finds more operations than the file gives.
  if (!pythonHas("gemmi, spglib, numpy")) {
    GTEST_SKIP() << "python3-spglib, python3-gemmi or python3-numpy is not installed";
  }
  std::string command = "/usr/bin/python3 " + oracle() + " spglib";
  for (const std::string& name : names) command += " '" + (sampleCifFolder() / name).string() + "'";
  std::istringstream in(commandOutput(command));
  int compared = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string name, n01, n1;
    int ops01 = 0, ops1 = 0;
    w >> name >> n01 >> ops01 >> n1 >> ops1;
    SCOPED_TRACE(name);
    ASSERT_TRUE(groups.count(name));
    EXPECT_EQ(std::to_string(groups[name].first), n01);
    const bool missed = sampleFindings().count(name) && sampleFindings().at(name) == "missed-symmetry";
    EXPECT_EQ(ops1 > groups[name].second, missed) << ops1 << " against " << groups[name].second;
    ++compared;
  }
  EXPECT_EQ(compared, 44);
  expectGemmisNiggliCells(cells, dir_);
}

TEST_F(SymmetryRunTest, SampleEntriesInEveryFormatGiveOnlyTheExplainedFindings) {
  const std::vector<std::string> entries = useSampleDatabase();
  ASSERT_FALSE(entries.empty());
  for (const char* format : {"1", "2", "3"}) extract(entries, format);
  // The entries built from 9000133 (a = b = c in Pca21), 1001627 (A-1 on a
  // monoclinic metric) and graphite keep their samples' findings; quartz's
  // entry holds the standard operations of P 31 2 1, which its importer
  // wrote for the name, so its origin shift is no longer there.
  open();
  std::vector<RunCell> cells;
  std::map<std::string, std::set<std::string>> found;
  for (const std::string& acc : entries)
    for (const char* ext : {".out", ".cif", ".jst"}) {
      const std::string name = acc + ext;
      if (!fs::exists(working() / name)) continue;
      SCOPED_TRACE(name);
      check(name);
      ASSERT_TRUE(outcome().checked);
      for (const std::string& k : kinds()) found[acc].insert(k);
      if (outcome().hasReducedCell) cells.push_back(runCell(name, model(), outcome()));
    }
  // Each finding is one of a published sample the entry was built from.
  for (const auto& [acc, kindsFound] : found) {
    SCOPED_TRACE(acc);
    EXPECT_TRUE(kindsFound.empty() || kindsFound == std::set<std::string>{"metric-symmetry"} ||
                kindsFound == std::set<std::string>{"missed-symmetry"})
        << *kindsFound.begin();
  }
  int metric = 0, missed = 0;
  for (const auto& [acc, kindsFound] : found) {
    metric += kindsFound.count("metric-symmetry") ? 1 : 0;
    missed += kindsFound.count("missed-symmetry") ? 1 : 0;
  }
  EXPECT_EQ(metric, 2);
  EXPECT_EQ(missed, 1);
  expectGemmisNiggliCells(cells, dir_);
}

}  // namespace
}  // namespace lyrd::checkertest
