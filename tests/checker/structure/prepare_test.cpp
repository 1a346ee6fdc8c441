// Preparation and the consistency checks: crystal systems and their cell
// rules, the volume and density bounds in single precision, the element
// lookup, Z estimated and replaced, the formula texts, the report heading and
// input section, and cells that give no volume.
#include "checker/structure/prepare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "checker_fixture.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {

namespace {

// Returns the zero-based place of the first entry equal to the whole text, or -1. Equality is
// exact, so a trailing blank as in "Cell Volume Check OK " is part of the match; the place itself
// lets a test compare the order of two messages.
int errorIndex(const CrystalModel& m, const std::string& text) {
  for (std::size_t i = 0; i < m.errList.size(); ++i)
    if (m.errList[i] == text) return static_cast<int>(i);
  return -1;
}

// Appends one input atom. Atoms are numbered from 1, so the count is raised first and then serves
// as the index: the second atom goes to atom(2) with iAsym and iCrys of 2. Only the coordinates as
// read are filled in; fract and atomElem are left for Prepare.
void addAtom(CrystalModel& m, const std::string& el, const std::string& num, float x, float y, float z,
             float occ = 1) {
  ++m.noAtomIn;
  m.noAtomAsy = m.noAtomIn;
  Atom& a = m.atom(m.noAtomIn);
  a.labelEl = el;
  a.labelNum = num;
  a.fractIn = {x, y, z};
  a.occ = occ;
  a.iAsym = m.noAtomIn;
  a.iCrys = m.noAtomIn;
  a.symc = 1;
}

}  // namespace

class CellRuleTest : public CheckRunTest {};

// One row is a space group with its setting key, a cell, and what ChkCell should make of them. The
// key matters for R groups, where number 148 alone does not say which axes the cell is on.
struct CellCase {
  int number;
  const char* group;
  const char* key;
  float a, b, c, alpha, beta, gamma;
  const char* system;
  bool flagged;  // "Possible Error Found in Axial Angles"
};

// ChkCell is called directly, so only the cell rules are at work. Rows come mostly in pairs that
// differ in one value: 90.5 for 90 is enough to flag Pnma, and 5.001 for 5 is enough to flag
// P4/mmm, so the comparisons leave no tolerance of that size.
TEST_F(CellRuleTest, EachCrystalSystemChecksItsOwnConditionExactly) {
  const CellCase cases[] = {
      {0, "P1", "", 5, 6, 7, 80, 85, 95, "TRIC", false},
      {14, "P21/c", "", 5, 6, 7, 90, 100, 90, "MONO", false},
      {62, "Pnma", "", 5, 6, 7, 90, 90, 90, "ORTH", false},
      {62, "Pnma", "", 5, 6, 7, 90, 90.5f, 90, "ORTH", true},
      {123, "P4/mmm", "", 5, 5, 7, 90, 90, 90, "TETR", false},
      {123, "P4/mmm", "", 5, 5.001f, 7, 90, 90, 90, "TETR", true},  // only the lengths differ
      {194, "P63/mmc", "", 3, 3, 5, 90, 90, 120, "HEXA", false},
      {194, "P63/mmc", "", 3, 3, 5, 90, 90, 90, "HEXA", true},
      {148, "R-3 h", "h", 5, 5, 14, 90, 90, 120, "TRIG", false},
      {148, "R-3 h", "h", 5, 5, 14, 90, 90, 90, "TRIG", true},
      {148, "R-3 r", "r", 5, 5, 5, 80, 80, 80, "TRIG", false},
      {148, "R-3 r", "r", 5, 5, 5, 80, 80, 81, "TRIG", true},
      {147, "P-3", "", 5, 6, 7, 80, 85, 95, "TRIG", false},  // trigonal P is not checked
      {225, "Fm-3m", "", 4, 4, 4, 90, 90, 90, "CUBE", false},
      {225, "Fm-3m", "", 4, 4, 4.1f, 90, 90, 90, "CUBE", true},
      {231, "P1", "", 5, 6, 7, 90, 90.5f, 90, "TRIC", false},  // number error, no rule
  };
  for (const CellCase& c : cases) {
    // The error list must start empty for each row, otherwise the message of a flagged row would
    // make the next, correct cell look flagged too.
    CleaMem(model());
    form().listClear("List2");
    model().spaceGroupNo = static_cast<int16>(c.number);
    model().spaceGroup = c.group;
    model().keySG = c.key;
    ChkCell(run(), c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.number));
    // A number above 230 belongs to no crystal system, so the system named in that row is not
    // compared.
    if (c.number <= 230) {
      EXPECT_EQ(model().crystalSystem, c.system);
    }
    bool flagged = false;
    // Only the start of the message is compared because the three angles follow it and differ from
    // row to row.
    for (const auto& e : model().errList) flagged |= startsWith(e, "Possible Error Found in Axial Angles: ");
    EXPECT_EQ(flagged, c.flagged);
    EXPECT_EQ(model().latticeType, std::string(c.group).substr(0, 1));
  }
  // The model still holds the last row here, so the row with number 231 has to stay at the end of
  // the table.
  EXPECT_NE(errorIndex(model(), "Error in Space Group Number: 231"), -1);
}

TEST_F(CellRuleTest, MessagesNameTheValuesAsPlainNumbers) {
  model().spaceGroupNo = 123;
  model().spaceGroup = "P4/mmm";
  // One cell draws three messages: 2.5 and 5 break the equal lengths of P4/mmm as 20 and 140 break
  // its right angles, and both the lengths and the angles are also questioned by themselves. Each
  // message lists all three values of its kind, not just the odd one.
  ChkCell(run(), 2.5f, 5, 70, 20, 90, 140);
  EXPECT_NE(errorIndex(model(), "Check Cell Lengths: 2.5 5 70"), -1);
  EXPECT_NE(errorIndex(model(), "Check Axial Angles: 20 90 140"), -1);
  EXPECT_NE(errorIndex(model(), "Possible Error Found in Axial Angles: 20 90 140"), -1);
  EXPECT_TRUE(list1Has("Cell Constants :"));
  EXPECT_TRUE(list1Has("2.5 5 70 20 90 140"));
}

class AtomSymbolTest : public CheckRunTest {};

// The rows cover a second letter in upper case (FE), a trailing blank, digits after the symbol,
// and labels whose two letters are no element, where the first letter decides: OW1 gives O and KK
// gives K. Zz fails both ways and gives 0.
TEST_F(AtomSymbolTest, LabelsGiveTheirElement) {
  struct Case {
    const char* label;
    const char* symbol;  // expected element symbol, "" for unknown
  } cases[] = {
      {"Fe1", "Fe"}, {"FE", "Fe"}, {"O ", "O"}, {"O12", "O"}, {"C", "C"},  {"Cl2", "Cl"},
      {"OW1", "O"},  {"Dw1", "D"}, {"KK", "K"}, {"Hg", "Hg"}, {"Q1", "Q"}, {"Zz", ""},
  };
  for (const Case& c : cases) {
    int n = AtomSymbol(run(), c.label);
    SCOPED_TRACE(c.label);
    if (*c.symbol) {
      // The assertion ends the test when no element was found, so entry is not asked for number 0.
      ASSERT_GT(n, 0);
      EXPECT_EQ(shippedElements().entry(n)->elemSymbol, c.symbol);
    } else {
      EXPECT_EQ(n, 0);
    }
  }
  // The unknown label is shown twice in List2 and kept once in the error list.
  int shown = 0;
  for (const auto& s : list2()) shown += s == "Error in Atom Label: Zz";
  EXPECT_EQ(shown, 2);
  // The model is not cleared between labels, so a count of 1 also shows that the known labels
  // recorded no error.
  EXPECT_EQ(model().noErr, 1);
}

class PrepareTest : public CheckRunTest {
 protected:
  // Rock salt in Fm-3m, volume and densities as given.
  void rockSalt() {
    // Adds only the two atoms of the asymmetric unit; the other copies in the cell are up to the
    // test. Atoms are appended, so a test that calls this in a loop must clear the model first, or
    // the second round would hold four.
    CrystalModel& m = model();
    m.chemFormula = "Na-Cl";
    m.compoundName = "Sodium chloride";
    m.cellA = m.cellB = m.cellC = 5.64f;
    m.cellAlpha = m.cellBeta = m.cellGamma = 90;
    m.spaceGroup = "Fm-3m";
    m.spaceGroupNo = 225;
    m.zValue = 4;
    addAtom(m, "Na", "1", 0, 0, 0);
    addAtom(m, "Cl", "1", 0.5f, 0.5f, 0.5f);
    run().inputFileName = "NACL.jst";
  }
};

// The computed volume is 1000. A given 1010 is off by exactly 1 % of it and passes, 1011 is off by
// 1.1 % and fails. 990.1 is off by 9.9, which stays below 1 % whether it is divided by 1000 or by
// 990.1.
TEST_F(PrepareTest, VolumeWithinOnePercentPassesAndBeyondFails) {
  struct Case {
    float given;
    bool ok;
  } cases[] = {{1010, true}, {1011, false}, {990.1f, true}, {0, true}};
  for (const Case& c : cases) {
    CleaMem(model());
    CrystalModel& m = model();
    m.cellA = m.cellB = m.cellC = 10;
    m.cellAlpha = m.cellBeta = m.cellGamma = 90;
    m.volAuth = c.given;
    run().inputFileName = "V.jst";
    Prepare(run());
    SCOPED_TRACE(c.given);
    EXPECT_FLOAT_EQ(m.volCalc, 1000);
    // A given volume of 0 means none was reported, so the comparison is skipped with a message
    // instead of failing.
    if (c.given == 0) {
      EXPECT_NE(errorIndex(m, "Cell Volume not given; skip check on Cell Volume"), -1);
    } else if (c.ok) {
      EXPECT_NE(errorIndex(m, "Cell Volume Check OK "), -1);
    } else {
      EXPECT_NE(errorIndex(m, "Cell Volume Mismatch > 1 % "), -1);
      // The text holds the volume of the single failing row; another failing row would need its
      // own expected text.
      EXPECT_NE(errorIndex(m, "VoluCalc, VoluAuth = 1000  1011"), -1);
    }
  }
}

TEST_F(PrepareTest, MonoclinicVolumeAndOrthogonalisationValues) {
  CrystalModel& m = model();
  m.cellA = 5;
  m.cellB = 6;
  m.cellC = 7;
  m.cellAlpha = 90;
  m.cellBeta = 100;
  m.cellGamma = 90;
  run().inputFileName = "M.out";
  Prepare(run());
  // With two right angles the general volume reduces to a b c sin(beta), here 210 times 0.9848,
  // about 206.8.
  float expected = 5.0f * 6 * 7 * std::sin(100 * degToRad);
  EXPECT_NEAR(m.volCalc, expected, 1e-3);
  EXPECT_TRUE(m.cellUsable);
  // With that pi the cosine of 90 degrees is about 1.3e-6 instead of 0, hence the margin. The sine
  // differs from 1 only by the square of such a number, so its bound can be tighter.
  EXPECT_NEAR(m.metric.cosAlphaStar, 0, 1e-5);  // pi is 3.14159
  EXPECT_NEAR(m.metric.sinAlphaStar, 1, 1e-6);
  EXPECT_TRUE(list1Has("Cell Volume Calculated = " + plainNumberText(m.volCalc)));
}

TEST_F(PrepareTest, ObliqueCellVolumesMatchAnIndependentComputation) {
  // Cells where every cosine is non-zero, so the 2 cos(alpha) cos(beta)
  // cos(gamma) term of the root counts. The volumes are gemmi's
  // (python3-gemmi 0.5.7, gemmi.UnitCell(a, b, c, alpha, beta, gamma).volume,
  // run once); the 60-degree cell is also worked by hand: 1000 sqrt(1/2).
  // The checker's pi of 3.14159 moves them by about 1e-6 of their value.
  struct Case {
    float a, b, c, alpha, beta, gamma;
    double volume;
  } cases[] = {
      {5, 6, 7, 80, 85, 95, 204.899741},            // triclinic
      {6, 7, 8, 70, 110, 100, 296.083823},          // triclinic
      {5.1f, 7.3f, 9.2f, 78, 101, 115, 301.587272}, // triclinic, all angles oblique
      {7.5f, 7.5f, 7.5f, 75, 75, 75, 385.205208},  // rhombohedral axes
      {5, 5, 5, 100, 100, 100, 118.523907},        // rhombohedral axes, obtuse
      {10, 10, 10, 60, 60, 60, 707.106781},        // rhombohedral axes, by hand
  };
  for (const Case& c : cases) {
    CleaMem(model());
    CrystalModel& m = model();
    m.cellA = c.a;
    m.cellB = c.b;
    m.cellC = c.c;
    m.cellAlpha = c.alpha;
    m.cellBeta = c.beta;
    m.cellGamma = c.gamma;
    // The volume as a paper prints it, to two decimals.
    m.volAuth = static_cast<float>(std::round(c.volume * 100) / 100);
    run().inputFileName = "T.jst";
    Prepare(run());
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.alpha) + " " + std::to_string(c.beta) + " " +
                 std::to_string(c.gamma));
    EXPECT_TRUE(m.cellUsable);
    // The bound is relative: about 0.002 for the first cell and 0.007 for the last. It leaves room
    // for single precision and the short pi.
    EXPECT_NEAR(m.volCalc, c.volume, c.volume * 1e-5);
    EXPECT_TRUE(list1Has("Cell Volume Calculated = " + plainNumberText(m.volCalc)));
    EXPECT_NE(errorIndex(m, "Cell Volume Check OK "), -1);
  }
}

// Each cell fails in its own way. A zero length gives zero volume. Angles 60, 60, 130 cannot meet
// in space, as 60 + 60 is less than 130: the term under the root is 1 - 0.25 - 0.25 - 0.413 -
// 0.321, about -0.23. A beta of 0 or 180 flattens the cell and takes sin(beta), a usual divisor,
// to zero or nearly so.
TEST_F(PrepareTest, CellsWithoutARealVolumeAreReportedAndLeaveFiniteValues) {
  struct Case {
    float a, b, c, alpha, beta, gamma;
  } cases[] = {{0, 5, 5, 90, 90, 90}, {5, 5, 5, 60, 60, 130}, {5, 5, 5, 90, 0, 90}, {5, 5, 5, 90, 180, 90}};
  for (const Case& c : cases) {
    CleaMem(model());
    CrystalModel& m = model();
    m.cellA = c.a;
    m.cellB = c.b;
    m.cellC = c.c;
    m.cellAlpha = c.alpha;
    m.cellBeta = c.beta;
    m.cellGamma = c.gamma;
    // A density and a volume are given so that the checks have something to compare with, and the
    // skipped density check is owed to the cell alone.
    m.dcAuthor = 2.1f;
    m.volAuth = 100;
    addAtom(m, "Na", "1", 0, 0, 0);
    run().inputFileName = "BAD.jst";
    Prepare(run());
    // The atoms are not expanded to the whole cell here, so their count is set by hand before
    // ChkDensity.
    m.noAtomCell = m.noAtomAsy;
    ChkDensity(run());
    SCOPED_TRACE(c.alpha);
    EXPECT_FALSE(m.cellUsable);
    EXPECT_EQ(m.volCalc, 0);
    EXPECT_TRUE(std::isfinite(m.metric.cosAlphaStar) && std::isfinite(m.metric.sinAlphaStar));
    EXPECT_TRUE(std::isfinite(m.dcEditor));
    bool said = false;
    for (const auto& e : m.errList) said |= startsWith(e, "Cell Constants give no real Cell Volume: ");
    EXPECT_TRUE(said);
    EXPECT_NE(errorIndex(m, "No Dc(Editor) calculated; skip Density Check"), -1);
  }
}

TEST_F(PrepareTest, CoordinatesAreBroughtIntoTheCell) {
  CrystalModel& m = model();
  m.cellA = m.cellB = m.cellC = 10;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  addAtom(m, "C", "1", -0.25f, 1.25f, 1.0f);
  // Hard cases for single precision. 99999999 is stored as 100000000, where floats have no
  // fraction left, and -1e-9 plus 1 rounds to exactly 1, which must not stay because the range is
  // 0 up to but not including 1.
  addAtom(m, "C", "2", 99999999.0f, -3.0f, -1e-9f);
  run().inputFileName = "C.jst";
  Prepare(run());
  EXPECT_FLOAT_EQ(m.atom(1).fract[0], 0.75f);
  EXPECT_FLOAT_EQ(m.atom(1).fract[1], 0.25f);
  EXPECT_FLOAT_EQ(m.atom(1).fract[2], 0);
  for (float v : m.atom(2).fract) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
  }
}

TEST_F(PrepareTest, EquivalentPointCardsAreCutIntoPositions) {
  CrystalModel& m = model();
  m.cellA = m.cellB = m.cellC = 10;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  // One card holds three positions. They are stored from index 1 without their parentheses, and
  // the card count then becomes the number of positions, while List2 still reports the single card
  // read.
  m.equivCardText = "(x,y,z),(-x,-y,-z),(x+1/2,y,z)";
  m.noEquivCards = 1;
  run().inputFileName = "E.jst";
  Prepare(run());
  EXPECT_EQ(m.noEquivPos, 3);
  EXPECT_EQ(m.equivPos[1], "x,y,z");
  EXPECT_EQ(m.equivPos[2], "-x,-y,-z");
  EXPECT_EQ(m.equivPos[3], "x+1/2,y,z");
  EXPECT_EQ(m.noEquivCards, 3);
  EXPECT_TRUE(list2Has("No of Equiv. Point Cards = 1"));
}

TEST_F(PrepareTest, AGroupWithoutClosingParenthesisEndsTheCutting) {
  CrystalModel& m = model();
  m.cellA = m.cellB = m.cellC = 10;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  m.equivCardText = "(x,y,z),(-x,-y,-z";
  m.noEquivCards = 1;
  run().inputFileName = "E.jst";
  Prepare(run());
  // The complete group before the broken one is kept, and the message quotes the text from the
  // unclosed parenthesis on.
  EXPECT_EQ(m.noEquivPos, 1);
  EXPECT_NE(errorIndex(m, "Equivalent Point Cards: no ')' after: (-x,-y,-z"), -1);
}

TEST_F(PrepareTest, PositionsComeFromTheTableByGroupAndSetting) {
  CrystalModel& m = model();
  m.cellA = m.cellB = m.cellC = 8;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  m.spaceGroup = "Fd-3m C";
  m.keySG = "C";
  m.spaceGroupNo = 227;
  run().inputFileName = "S.cif";
  Prepare(run());
  // The expected count comes from the same table, so this tests which block is chosen for the
  // group and setting, not the contents of the block.
  const EquivalentPositionBlock* block = shippedPositions().find("Fd-3m C", LookupRule::Checker);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(m.noEquivPos, block->count);
  EXPECT_TRUE(list2Has("No. of Equiv. Points = " + std::to_string(block->count)));
  EXPECT_TRUE(list2Has("No of Equiv. Point Cards = 0"));
}

TEST_F(PrepareTest, HeadingAndInputSectionInTheReport) {
  CheckRun& r = run(OutputMode::Standard);
  rockSalt();
  Prepare(r);
  std::vector<std::string> lines = reportLines();
  // The assertion guards the fixed indexes up to 14 below.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "LUMET Version 9.4 (2010.04.08)");
  EXPECT_EQ(lines[1], " Date: 2026/12/20    Time: 10:00:00");
  EXPECT_EQ(lines[2], " Standard Output is selected ");
  EXPECT_EQ(lines[3], " Input File = " + dir_.string() + "\\NACL.jst");
  EXPECT_EQ(lines[4], " Output File = " + dir_.string() + "\\NACL.tlr");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], " Substance = Na-Cl, Sodium chloride");
  EXPECT_EQ(lines[7], " Space Group = Fm-3m        Space Group Number =  225 ");
  EXPECT_EQ(lines[8], " Cell Constants =  5.64  5.64  5.64  90  90  90 ");
  EXPECT_EQ(lines[9], " Z-Value =  4 ");
  EXPECT_EQ(lines[10], " ");
  EXPECT_EQ(lines[11], " List of Input Atoms  ( Number of Atoms = 2 )");
  EXPECT_EQ(lines[12], "     atom  ICrys   x         y         z       Occp     IAsym Symc ");
  EXPECT_EQ(lines[13], "     Na1    1     0         0         0         1        1     1 ");
  // Fractions are printed without the leading zero, .5 for 0.5, whereas the cell lengths above
  // keep their whole part.
  EXPECT_EQ(lines[14], "     Cl1    2     .5        .5        .5        1        2     1 ");
}

TEST_F(PrepareTest, NoOutputModeAddsToAnExistingReport) {
  CheckRun& r = run(OutputMode::NoOutput);
  rockSalt();
  {
    // The inner block closes the stream, so the old text is on disk before Prepare opens the same
    // report.
    std::ofstream old(dir_ / "NACL.tlr", std::ios::binary);
    old << "earlier run\r\n";
  }
  Prepare(r);
  std::vector<std::string> lines = reportLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "earlier run");
  // The new text begins with the space group: in this mode the heading and the substance line are
  // left out.
  EXPECT_EQ(lines[1], " Space Group = Fm-3m        Space Group Number =  225 ");
}

class FormulaCheckTest : public PrepareTest {
 protected:
  // The unit cell as the expansion would leave it: the input atoms and
  // `copies` further copies of each.
  void cellOf(int copies) {
    // Call this after Prepare, so that the copies carry the elements it found. With two atoms and
    // three copies, the copies land at 3 to 8 and the total is 8; with no copies only the counts
    // are set.
    CrystalModel& m = model();
    int n = m.noAtomAsy;
    for (int c = 0; c < copies; ++c)
      for (int i = 1; i <= n; ++i) {
        ++m.noAtom;
        m.atom(n + c * n + i) = m.atom(i);
      }
    m.noAtom = static_cast<int16>(n * (copies + 1));
    m.noAtomCell = m.noAtom;
  }
};

// The steps run in the order Prepare, ChkForm, expansion, CompForm. Eight atoms in the cell over
// two in the formula give 4, equal to the given Z.
TEST_F(FormulaCheckTest, ZGivenAndMatchingRecordsNoZMessage) {
  rockSalt();
  Prepare(run());
  ChkForm(run());
  cellOf(3);
  CompForm(run());
  EXPECT_TRUE(list2Has("ZVal / ZWK = 4 / 4"));
  for (const auto& e : model().errList) EXPECT_FALSE(startsWith(e, "Z-Value assumed"));
  EXPECT_TRUE(list1Has("Formula from Atoms List = Na4Cl4"));
  EXPECT_TRUE(list1Has("Formula from Chem. Form = Na4Cl4"));
  EXPECT_NE(errorIndex(model(), "Check of Formula/Coordinates OK "), -1);
}

TEST_F(FormulaCheckTest, MissingZIsEstimatedAndMismatchesAreRecordedInOrder) {
  rockSalt();
  model().zValue = 0;
  model().chemFormula = "Na-Cl2";
  Prepare(run());
  ChkForm(run());
  cellOf(3);
  CompForm(run());
  // 8 atoms over 3 formula atoms: 2.67 formula units.
  EXPECT_TRUE(list2Has("ZVal / ZWK = 0 / 2.67"));
  int z = errorIndex(model(), "Z-Value assumed as = 2.67");
  int a = errorIndex(model(), "Formula from Atoms List = Na4Cl4");
  // The rounded Z is what multiplies the formula: 2 times 2.67 is 5.34, where the unrounded 8/3
  // would give 5.33.
  int f = errorIndex(model(), "Formula from Chem  Form = Na2.67Cl5.34");
  // Checked first because -1, for a missing message, would pass the order test below.
  EXPECT_NE(z, -1);
  EXPECT_LT(z, a);
  EXPECT_EQ(f, a + 1);
}

// The two carbon atoms over the one carbon of C-H4 give a Z of 2; counting hydrogen would give
// 2/5. The formula text still multiplies hydrogen, 4 times 2, and puts it before carbon, unlike
// the input.
TEST_F(FormulaCheckTest, HydrogenIsLeftOutOfTheZEstimateButNotOutOfTheFormula) {
  CrystalModel& m = model();
  m.chemFormula = "C-H4";
  m.cellA = m.cellB = m.cellC = 6;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  addAtom(m, "C", "1", 0, 0, 0);
  run().inputFileName = "CH4.out";
  Prepare(run());
  ChkForm(run());
  cellOf(1);
  CompForm(run());
  EXPECT_FLOAT_EQ(m.zValue, 2);
  EXPECT_NE(errorIndex(m, "Formula from Atoms List = C2"), -1);
  EXPECT_NE(errorIndex(m, "Formula from Chem  Form = H8C2"), -1);
}

// Two half-occupied Na sites add up to one Na, which matches one Na-Cl. The Zz atom keeps element
// 0 and does not upset the comparison.
TEST_F(FormulaCheckTest, PartialOccupanciesAndUnknownElements) {
  CrystalModel& m = model();
  m.chemFormula = "Na-Cl";
  m.zValue = 1;
  m.cellA = m.cellB = m.cellC = 6;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  addAtom(m, "Na", "1", 0, 0, 0, 0.5f);
  addAtom(m, "Na", "2", 0.1f, 0, 0, 0.5f);
  addAtom(m, "Cl", "1", 0.5f, 0.5f, 0.5f);
  addAtom(m, "Zz", "1", 0.2f, 0.2f, 0.2f);
  run().inputFileName = "P.out";
  Prepare(run());
  ChkForm(run());
  cellOf(0);
  CompForm(run());
  EXPECT_EQ(m.atom(4).atomElem, 0);
  EXPECT_NE(errorIndex(m, "Check of Formula/Coordinates OK "), -1);
}

// With neither atoms nor a formula there is nothing to divide for Z. Both gaps must be reported,
// and the empty comparison must not count as agreement.
TEST_F(FormulaCheckTest, NoAtomsReadRecordsNoOkLine) {
  CrystalModel& m = model();
  m.cellA = m.cellB = m.cellC = 6;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  run().inputFileName = "EMPTY.out";
  Prepare(run());
  ChkForm(run());
  CompForm(run());
  EXPECT_EQ(errorIndex(m, "Check of Formula/Coordinates OK "), -1);
  EXPECT_NE(errorIndex(m, "No Atoms read in; skip check on Formula/Coordinates"), -1);
  EXPECT_NE(errorIndex(m, "Chemical Formula gives no atoms; Z-Value not estimated"), -1);
}

class DensityTest : public PrepareTest {};

// Against 2.164, a measured 2.17 is off by 0.3 % and 2.25 by about 4 %; a calculated 2.16 is off
// by 0.2 % and 2.5 by over 15 %.
TEST_F(DensityTest, BoundOfThreePercentForMeasuredAndCalculatedDensities) {
  // Rock salt: 4 NaCl in 5.64^3 A^3 gives 2.164 g/cm3.
  struct Case {
    float dm, dc;
    const char* verdict;
  } cases[] = {
      {2.17f, 0, "Density Check OK "},
      {2.25f, 0, "Density Mismatch > 3% "},
      {0, 2.16f, "Check with D(calc) OK "},
      {0, 2.5f, "Mismatch > 3% in D(calc)"},
      {0, 0, "Dm, Dc not reported, Density Check Skipped"},
  };
  for (const Case& c : cases) {
    CleaMem(model());
    rockSalt();
    model().dmAuthor = c.dm;
    model().dcAuthor = c.dc;
    Prepare(run());
    model().noAtomCell = model().noAtomAsy;
    // An occupancy of 4 on each of the two atoms gives the mass of the full cell without making
    // copies. It is set after Prepare, together with the atom count, and before ChkDensity sums
    // them.
    for (int i = 1; i <= 2; ++i) model().atom(i).occ = 4;  // four formula units
    ChkDensity(run());
    SCOPED_TRACE(c.verdict);
    // The match is to float precision, so the stored density is itself rounded to three decimals;
    // the unrounded value is near 2.1637.
    EXPECT_FLOAT_EQ(model().dcEditor, 2.164f);
    EXPECT_NE(errorIndex(model(), c.verdict), -1);
    if (c.dm > 0) {
      EXPECT_NE(errorIndex(model(), "Dm(Author) = " + signedNumberText(c.dm)), -1);
    }
    // The missing measured density is recorded even when a calculated one is there to be checked.
    if (c.dm == 0) {
      EXPECT_NE(errorIndex(model(), "Measured Density not given"), -1);
    }
  }
  EXPECT_TRUE(list1Has("Dc(Editor) = 2.164"));
}

}  // namespace lyrd::checkertest
