// CIFs from elsewhere, read with gemmi's parser: one small file for each way
// a line reader goes wrong on them (tabs, one-line loops, text fields that
// hold CIF lines, several data blocks, decimal translations, groups named
// only by H-M or Hall symbol, charged type symbols and formulas, volume and
// densities), and the name rules of the report (last extension, block names,
// first lines of blanks). Also which files count as the query program's own.
#include <gtest/gtest.h>

#include <algorithm>

#include "checker/readers/real_cif_reader.h"
#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

// A CIF of one block: the cell, the space-group lines and the atom loop
// given; tabs and layout exactly as written.
std::string cifText(const std::string& block, const std::string& cell, const std::string& symmetry,
                    const std::string& atoms, const std::string& extra = "") {
  // Nothing is put between the pieces, so each one passed in must end with its own newline.
  // `extra` lands right after the data_ line, ahead of the real cell, which lets a test place
  // misleading text before the true values. The atom loop comes last and has four columns, so each
  // row of `atoms` needs a label and three coordinates.
  return "data_" + block + "\n" + extra + cell + symmetry +
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n" + atoms;
}

// Its equal edges and right angles also satisfy the triclinic and monoclinic groups, so tests can
// pair it with P 1, P -1 or a P 21/c Hall symbol.
const std::string kCubicCell =
    "_cell_length_a 10.0\n_cell_length_b 10.0\n_cell_length_c 10.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
// The angle of 120 with a = b marks hexagonal axes. An R group on them is centred and holds three
// times the atoms of the rhombohedral cell.
const std::string kHexagonalCell =
    "_cell_length_a 6.0\n_cell_length_b 6.0\n_cell_length_c 15.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
// Equal edges and equal angles other than 90 mark the rhombohedral axes, which is what a reader
// has to go by when the name gives no setting.
const std::string kRhombohedralCell =
    "_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_length_c 5.0\n"
    "_cell_angle_alpha 80\n_cell_angle_beta 80\n_cell_angle_gamma 80\n";
// A general position far from every special one (0.1123 0.2234 lies 0.01 Å
// from the mirror x,2x,z of R -3 m, where its two images are one site).
const std::string kGeneralC = "C1 0.1123 0.3012 0.3345\n";

// Compares whole messages, so the trailing blank in texts such as "Density Check OK " counts.
bool hasMessage(const CrystalModel& m, const std::string& text) {
  return std::find(m.errList.begin(), m.errList.end(), text) != m.errList.end();
}

class RealCifReader : public CheckerSessionTest {
 protected:
  // Puts the text as `name` and checks it.
  const CrystalModel& run(const std::string& text, const std::string& name = "real.cif") {
    put(name, text);
    // Opens the program only if the test has not done so. Tests that loop over cases therefore
    // check them one after another in the same program, under the same file name unless they give
    // another.
    if (!program_) open();
    check(name);
    return model();
  }
};

// The atom lies off the threefold axes of P 21 3, so its 12 general positions stay apart and the
// cell count also proves that the group was read across the tab.
TEST_F(RealCifReader, TabsSeparateNamesFromValues) {
  const CrystalModel& m = run(
      "data_tabs\n_cell_length_a\t5.43\n_cell_length_b\t5.43\n_cell_length_c\t5.43\n"
      "_cell_angle_alpha\t90\n_cell_angle_beta\t90\n_cell_angle_gamma\t90\n"
      "_cell_formula_units_Z\t8\n_symmetry_space_group_name_H-M\t'P 21 3'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Si1\t0.1\t0.2\t0.3\n");
  EXPECT_FLOAT_EQ(m.cellA, 5.43f);
  EXPECT_FLOAT_EQ(m.cellGamma, 90.0f);
  EXPECT_FLOAT_EQ(m.zValue, 8.0f);
  EXPECT_EQ(m.spaceGroupNo, 198);
  EXPECT_EQ(m.noAtomIn, 1);
  EXPECT_EQ(m.noAtomCell, 12);
}

// The loop has its name and its one value on a single line. A reader that went on collecting loop
// columns or values would swallow the cell lengths that follow, and `cellA` would not be 10.
TEST_F(RealCifReader, OneLineLoopEndsAtItsValues) {
  const CrystalModel& m = run(cifText("loop1", "loop_ _publ_author_name 'Doe, J'\n" + kCubicCell,
                                      "_symmetry_space_group_name_H-M 'P -1'\n_cell_formula_units_Z 2\n", kGeneralC));
  EXPECT_FLOAT_EQ(m.cellA, 10.0f);
  EXPECT_FLOAT_EQ(m.zValue, 2.0f);
  EXPECT_EQ(m.spaceGroupNo, 2);
  EXPECT_EQ(m.noAtomCell, 2);
}

// The field stands before the real cell and carries a data_ line, an edge of 3.0 and three atoms.
// Reading any of it as data would give a wrong edge, more than one atom or X1 as the first label.
TEST_F(RealCifReader, NothingInsideATextFieldIsData) {
  const std::string quoted =
      "_publ_section_comment\n;\ndata_inner\n_cell_length_a 3.0\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\nX1 0 0 0\nX2 0.5 0.5 0.5\nX3 0.1 0.1 0.1\n;\n";
  const CrystalModel& m = run(cifText("text", kCubicCell, "_symmetry_space_group_name_H-M 'P 1'\n", kGeneralC, quoted));
  EXPECT_FLOAT_EQ(m.cellA, 10.0f);
  EXPECT_EQ(m.noAtomIn, 1);
  EXPECT_EQ(m.atom(1).labelEl, "C1");
}

// The blocks differ in atoms and group so that the counts tell which one was read: two atoms in P
// -1 give 4 in the cell, one atom in P 1 gives 1. This constant must stay below `kCubicCell`,
// since it is built from it when the program starts.
const std::string kTwoBlocks =
    cifText("first", kCubicCell, "_symmetry_space_group_name_H-M 'P -1'\n", "C1 0.1 0.2 0.3\nO1 0.3 0.2 0.1\n") +
    cifText("second:form", kCubicCell, "_symmetry_space_group_name_H-M 'P 1'\n", "N1 0.1 0.2 0.3\n");

TEST_F(RealCifReader, SeveralBlocksAreStructuresOfTheirOwn) {
  struct Case {
    // An empty answer takes the first block, a number counts blocks from 1, and other text is
    // matched with the block's name as the file writes it, colon included.
    std::optional<std::string> answer;
    int atomsIn, cellAtoms;
    std::string report;
  } cases[] = {
      {std::string(""), 2, 4, "two_first.tlr"},
      {std::string("2"), 1, 1, "two_second_form.tlr"},
      {std::string("second:form"), 1, 1, "two_second_form.tlr"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("cancel"));
    // The answer has to be queued before the run, because the prompt for the block comes up while
    // the file is being checked.
    platform_->queueAnswer(c.answer);
    run(kTwoBlocks, "two.cif");
    EXPECT_EQ(model().blockNames, (std::vector<std::string>{"first", "second:form"}));
    EXPECT_EQ(model().noAtomIn, c.atomsIn);
    EXPECT_EQ(model().noAtomCell, c.cellAtoms);
    EXPECT_TRUE(listHas("List1", "Block 2 = second:form"));
    // The report path is written with backslashes, which fs::path does not split on this platform,
    // so the file name is cut out after the last one.
    EXPECT_EQ(fs::path(program_->reportPath().substr(program_->reportPath().rfind('\\') + 1)).string(), c.report);
    EXPECT_TRUE(fs::exists(working() / c.report));
  }
}

// Both refusals leave `lastRunRead()` false, but each has its own message, so the user can tell a
// cancelled prompt from a wrong answer.
TEST_F(RealCifReader, ABlockPromptCancelledOrAnsweredWithNoBlockChecksNothing) {
  open();
  platform_->queueAnswer(std::nullopt);
  run(kTwoBlocks, "two.cif");
  EXPECT_FALSE(program_->lastRunRead());
  EXPECT_TRUE(listHas("List2", "Choice of the data block cancelled; nothing is checked"));
  // One past the last block, and not the name of either.
  platform_->queueAnswer(std::string("3"));
  run(kTwoBlocks, "two.cif");
  EXPECT_FALSE(program_->lastRunRead());
  EXPECT_TRUE(listHas("List2", "No data block '3' in the file (blocks 1 to 2)"));
  EXPECT_FALSE(fs::exists(working() / "two.tlr"));
}

// 0.6667 is not exactly 2/3, so the translations must be matched with a tolerance or brought to
// thirds. Only then do the three rotations times three centrings form the 9 operations of R 3,
// number 146.
TEST_F(RealCifReader, DecimalTranslationsGiveTheRCentring) {
  const std::string ops =
      "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-y,x-y,z\n-x+y,-x,z\n"
      "0.6667+x,0.3333+y,0.3333+z\n0.6667-y,0.3333+x-y,0.3333+z\n0.6667-x+y,0.3333-x,0.3333+z\n"
      "0.3333+x,0.6667+y,0.6667+z\n0.3333-y,0.6667+x-y,0.6667+z\n0.3333-x+y,0.6667-x,0.6667+z\n";
  const CrystalModel& m = run(cifText("r3", kHexagonalCell, "_symmetry_space_group_name_H-M 'R 3'\n" + ops, kGeneralC));
  EXPECT_EQ(m.noEquivPos, 9);
  EXPECT_EQ(m.noAtomCell, 9);
  EXPECT_EQ(m.spaceGroupNo, 146);
}

// In the last case the Hall symbol and the name contradict each other. The Hall symbol wins: P 1
// would give number 1 and a single atom, not 14 and 4.
TEST_F(RealCifReader, GroupsWithoutOperationsComeFromTheirNameOrHallSymbol) {
  struct Case {
    const char* what;
    std::string cell, symmetry;
    // `cellAtoms` is the number of general positions, centring included: F d -3 m has 48 times 4 =
    // 192, R -3 m has 12 on rhombohedral axes and 12 times 3 = 36 on hexagonal ones.
    int number, cellAtoms;
    const char* reported = nullptr;  // the space group the report names, where it tells the setting
  } cases[] = {
      {"R -3 m on hexagonal axes", kHexagonalCell, "_symmetry_space_group_name_H-M 'R -3 m'\n", 166, 36, "R-3m h"},
      // The cell's angles tell the axes of a name without them.
      {"R -3 m on rhombohedral axes", kRhombohedralCell, "_symmetry_space_group_name_H-M 'R -3 m'\n", 166, 12,
       "R-3m r"},
      {"F d -3 m", kCubicCell, "_symmetry_space_group_name_H-M 'F d -3 m'\n", 227, 192},
      {"F d -3 m, origin choice 1", kCubicCell, "_symmetry_space_group_name_H-M 'F d -3 m :1'\n", 227, 192,
       "Fd-3m N"},
      {"F d -3 m, origin choice 2", kCubicCell, "_symmetry_space_group_name_H-M 'F d -3 m :2'\n", 227, 192,
       "Fd-3m C"},
      {"I 41/a c d", "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 20\n_cell_angle_alpha 90\n"
                     "_cell_angle_beta 90\n_cell_angle_gamma 90\n",
       "_symmetry_space_group_name_H-M 'I 41/a c d'\n", 142, 32},
      {"Hall symbol alone", kCubicCell, "_space_group_name_Hall '-P 2ybc'\n", 14, 4},
      {"Hall symbol before the name", kCubicCell,
       "_symmetry_space_group_name_Hall '-P 2ybc'\n_symmetry_space_group_name_H-M 'P 1'\n", 14, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CrystalModel& m = run(cifText("sg", c.cell, c.symmetry, kGeneralC));
    EXPECT_EQ(m.spaceGroupNo, c.number);
    EXPECT_EQ(m.noAtomCell, c.cellAtoms);
    // Both origin choices of F d -3 m give number 227 and 192 atoms, so only the reported name
    // shows which setting was taken.
    if (c.reported) {
      EXPECT_EQ(m.spaceGroup, c.reported);
    }
  }
}

TEST_F(RealCifReader, ReadableOperationsThatFitBothAxesLeaveTheNameToTheCell) {
  // R 3 on rhombohedral axes whose operation list gives x,y,z only in a form
  // that can be read: it fits the hexagonal and the rhombohedral setting
  // alike, so it tells neither, and the cell's angles decide.
  const std::string symmetry =
      "_symmetry_space_group_name_H-M 'R 3'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nz,x,q\ny,w,x\n";
  const CrystalModel& m = run(cifText("r3r", kRhombohedralCell, symmetry, kGeneralC));
  EXPECT_EQ(m.spaceGroupNo, 146);
  // Hexagonal axes would give 9 here, so the count confirms the setting as well as the name does.
  EXPECT_EQ(m.noAtomCell, 3);
  EXPECT_EQ(m.spaceGroup, "R3 r");
}

TEST_F(RealCifReader, TypeSymbolsLoseChargesAndSuffixes) {
  const CrystalModel& m = run(
      "data_types\n" + kCubicCell + "_symmetry_space_group_name_H-M 'P 1'\n" +
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "_atom_site_occupancy\n_atom_site_calc_flag\n"
      "M1 Fe3+ 0.1 0.1 0.1 ? d\nX2 O2- 0.2 0.2 0.2 . d\nW1 Ow 0.3 0.3 0.3 0.5 d\nH9 H 0.4 0.4 0.4 1 dum\n");
  // Three of the four rows, since the one flagged `dum` is left out. The test stops here on a
  // wrong count because the lines below reach for atoms 1 to 3.
  ASSERT_EQ(m.noAtomIn, 3);
  EXPECT_EQ(m.atom(1).typeSymbol, "Fe");
  EXPECT_EQ(m.atom(2).typeSymbol, "O");
  EXPECT_EQ(m.atom(3).typeSymbol, "O");
  // An occupancy of "?" or "." counts as full, not as zero.
  EXPECT_FLOAT_EQ(m.atom(1).occ, 1.0f);
  EXPECT_FLOAT_EQ(m.atom(2).occ, 1.0f);
  EXPECT_FLOAT_EQ(m.atom(3).occ, 0.5f);
  EXPECT_EQ(m.atom(1).labelEl, "M1");
  EXPECT_TRUE(listHas("List2", "Dummy atom H9 (left out) : 0.4 0.4 0.4"));
  // The element comes from the type symbol, not from the label: M1 is iron (26) and W1, typed Ow,
  // is oxygen (8).
  EXPECT_EQ(m.atom(1).atomElem, 26);
  EXPECT_EQ(m.atom(3).atomElem, 8);
}

// P -1 doubles the two atoms to C2 O2, which is Z = 2 times the sum C O. Had the moiety been used,
// the formula check could not succeed.
TEST_F(RealCifReader, ZCountsFormulaUnitsOfTheSum) {
  // Two formula units of the sum; the moiety names another unit and carries charges.
  const std::string header =
      "_chemical_formula_moiety '2(C3 H7 N6 +), H O4 P 2-'\n_chemical_formula_sum 'C O'\n_cell_formula_units_Z 2\n";
  const CrystalModel& m =
      run(cifText("z", kCubicCell, "_symmetry_space_group_name_H-M 'P -1'\n", "C1 0.1 0.2 0.3\nO1 0.3 0.2 0.1\n",
                  header));
  EXPECT_EQ(m.chemFormula, "C-O");
  EXPECT_FLOAT_EQ(m.zValue, 2.0f);
  EXPECT_TRUE(hasMessage(m, "Check of Formula/Coordinates OK "));
  for (const std::string& e : m.errList) EXPECT_EQ(e.find("Z-Value assumed"), std::string::npos) << e;
}

// The moiety adds up to C2 O3, exactly the five atoms listed in P 1, hence Z = 1. The "2-" after O
// is a charge; read as a count it would spoil the match.
TEST_F(RealCifReader, AChargedMoietyWithoutSumStillGivesZ) {
  const std::string header = "_chemical_formula_moiety '2(C O +), O 2-'\n";
  const CrystalModel& m = run(cifText("moiety", kCubicCell, "_symmetry_space_group_name_H-M 'P 1'\n",
                                      "C1 0.1 0.1 0.1\nO1 0.2 0.2 0.2\nC2 0.5 0.1 0.1\nO2 0.5 0.2 0.2\nO3 0.7 0.7 0.7\n",
                                      header));
  EXPECT_EQ(m.chemFormula, "2 (C-O),O");
  EXPECT_TRUE(hasMessage(m, "Z-Value assumed as = 1"));
}

// Blanks, tabs and line ends between elements become dashes, a factor before a bracket is followed
// by a blank, and a number after a bracket stays. Charges are dropped with or without a digit.
TEST_F(RealCifReader, FormulaTexts) {
  struct Case {
    const char* cif;
    const char* formula;
  } cases[] = {
      {"C6 H12 O6", "C6-H12-O6"},
      {"C6 H6, 2(H2 O)", "C6-H6,2 (H2-O)"},
      {"2(C3 H7 N6 +), H O4 P 2-", "2 (C3-H7-N6),H-O4-P"},
      {"C12\tH10\nN2 O", "C12-H10-N2-O"},
      {"(C2 H5)4 N +, Cl -", "(C2-H5)4-N,Cl"},
  };
  for (const Case& c : cases) EXPECT_EQ(cifFormulaText(c.cif), c.formula) << c.cif;
}

// Two letters are taken when they name an element, whatever their case, otherwise the first alone:
// Ow gives O and Uiso gives U. D stays apart from H, and a symbol that names no element gives an
// empty text.
TEST_F(RealCifReader, TypeSymbolElements) {
  struct Case {
    const char* type;
    const char* element;
  } cases[] = {{"Fe3+", "Fe"}, {"O2-", "O"}, {"Ow", "O"}, {"Cl1-", "Cl"}, {"CL", "Cl"},
               {"Co", "Co"},   {"D", "D"},   {"Uiso", "U"}, {"3+", ""}, {"Q", ""}};
  for (const Case& c : cases) EXPECT_EQ(typeSymbolElement(c.type), c.element) << c.type;
}

// Rock salt: 4 Na and 4 Cl in a cell of 5.64 A, 179.406 A^3, D 2.164 g/cm3.
std::string rockSalt(const std::string& values) {
  // Both atoms sit on special positions, where the 192 operations of F m -3 m yield only 4
  // distinct sites each. A cell count of 8 thus depends on coinciding images being merged.
  return "data_nacl\n_chemical_formula_sum 'Cl Na'\n_cell_formula_units_Z 4\n" + values +
         "_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
         "_symmetry_space_group_name_H-M 'F m -3 m'\n"
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "Na1 0 0 0\nCl1 0.5 0.5 0.5\n";
}

// Against 179.406, a volume of 185.0 is about 3 % off and fails the 1 % limit. Against 2.164,
// densities of 2.5 and 1.9 are some 16 % and 12 % off and fail the 3 % limit. The calculated
// density is used when no measured one is given, and a text in place of a number counts as not
// given.
TEST_F(RealCifReader, VolumeAndDensitiesAreChecked) {
  struct Case {
    const char* values;
    std::vector<std::string> messages;
  } cases[] = {
      {"_cell_volume 179.4(3)\n_exptl_crystal_density_meas 2.16\n", {"Cell Volume Check OK ", "Density Check OK "}},
      {"_cell_volume 185.0\n_exptl_crystal_density_meas 2.5\n",
       {"Cell Volume Mismatch > 1 % ", "Density Mismatch > 3% "}},
      {"_exptl_crystal_density_diffrn 2.165\n",
       {"Cell Volume not given; skip check on Cell Volume", "Measured Density not given", "Check with D(calc) OK "}},
      {"_exptl_crystal_density_calc 1.9\n", {"Mismatch > 3% in D(calc)"}},
      {"_exptl_crystal_density_meas 'not measured'\n", {"Dm, Dc not reported, Density Check Skipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    const CrystalModel& m = run(rockSalt(c.values));
    EXPECT_EQ(m.noAtomCell, 8);
    EXPECT_TRUE(hasMessage(m, "Check of Formula/Coordinates OK "));
    for (const std::string& text : c.messages) EXPECT_TRUE(hasMessage(m, text)) << text;
  }
}

// The digits in brackets apply to the last decimals of the value: 5.4312(4) gives 0.0004 and
// 6.1(12) gives 1.2. A value without brackets has 0. `cellSu` holds a, b, c and then the angles,
// so index 4 is beta.
TEST_F(RealCifReader, CellUncertaintiesAreKept) {
  const CrystalModel& m = run(
      "data_su\n_cell_length_a 5.4312(4)\n_cell_length_b 6.1(12)\n_cell_length_c 7\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 101.25(3)\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1(2) 1/4 0.3\n");
  EXPECT_FLOAT_EQ(m.cellA, 5.4312f);
  EXPECT_FLOAT_EQ(m.cellSu[0], 0.0004f);
  EXPECT_FLOAT_EQ(m.cellSu[1], 1.2f);
  EXPECT_FLOAT_EQ(m.cellSu[2], 0.0f);
  EXPECT_FLOAT_EQ(m.cellSu[4], 0.03f);
  // The y coordinate written as 1/4 is read as a fraction, not as its numerator.
  EXPECT_FLOAT_EQ(m.atom(1).fractIn[1], 0.25f);
  EXPECT_TRUE(listHas("List1", "s.u. of cell constants = 0.0004 1.2 0 0 0.03 0"));
}

// Cutting at the first dot would send a.b.cif and a.c.cif to the same a.tlr, the later report
// replacing the earlier one.
TEST_F(RealCifReader, OnlyTheLastExtensionIsReplaced) {
  const std::string text = cifText("dots", kCubicCell, "_symmetry_space_group_name_H-M 'P 1'\n", kGeneralC);
  for (const char* name : {"tests_10.1021-acs.om.5b00864.cif", "a.b.cif", "a.c.cif"}) {
    SCOPED_TRACE(name);
    run(text, name);
    EXPECT_TRUE(program_->lastRunRead());
    std::string stem(name);
    // Takes off the four characters of ".cif", leaving the inner dots alone.
    stem.resize(stem.size() - 4);
    EXPECT_TRUE(fs::exists(working() / (stem + ".tlr")));
  }
  EXPECT_FALSE(fs::exists(working() / "a.tlr"));
  EXPECT_FALSE(fs::exists(working() / "tests_10.tlr"));
}

// Covers a long line of blanks as well as lines that mix tabs and blanks. The first record shown
// must still be the data_ line.
TEST_F(RealCifReader, FirstLinesOfBlanksOrTabsArePassedOver) {
  const std::string text = cifText("blank", kCubicCell, "_symmetry_space_group_name_H-M 'P 1'\n", kGeneralC);
  for (const std::string& lead : {std::string(45, ' ') + "\n", std::string("\t \t\n   \n")}) {
    run(lead + text);
    EXPECT_TRUE(program_->lastRunRead());
    EXPECT_TRUE(listHas("List1", "Record = data_blank"));
    EXPECT_EQ(model().noAtomIn, 1);
  }
}

// The unclosed quote makes gemmi reject the whole file. The line reader then takes over with a
// message, and the cell edge before the bad line and the atom after it are both still found.
TEST_F(RealCifReader, AFileGemmiCannotParseIsReadLineByLine) {
  const CrystalModel& m = run("data_bad\n_cell_length_a 7.5\n_publ_section_title 'unclosed\n"
                              "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                              "C1 0.1 0.2 0.3\n");
  EXPECT_TRUE(program_->lastRunRead());
  EXPECT_TRUE(listHas("List2", "The file is read line by line"));
  EXPECT_FLOAT_EQ(m.cellA, 7.5f);
  EXPECT_EQ(m.noAtomIn, 1);
}

// Blank lines are skipped and trailing blanks ignored. The first line must be data_, a code and
// .cif, the second `_journal_coden` as a whole name. A missing extension, a dash in the code, a
// longer code or a different second item each rule the file out.
TEST(OwnCifLayout, TheFirstTwoLinesTellIt) {
  struct Case {
    std::vector<std::string> lines;
    bool own;
  } cases[] = {
      {{"data_CR903235.cif", "_journal_coden                JACSAT"}, true},
      {{" ", "data_CR903235.cif  ", "", "_journal_coden                JACSAT"}, true},
      {{"data_CR903235.cif", "_journal_coden_ASTM JACSAT"}, false},
      {{"data_1000002.cif", "_chemical_name_systematic 'x'"}, false},
      {{"data_CR903235", "_journal_coden                JACSAT"}, false},
      {{"data_CR-903235.cif", "_journal_coden                JACSAT"}, false},
      {{"data_CR90323512.cif", "_journal_coden                JACSAT"}, false},
      {{"data_global"}, false},
      {{}, false},
  };
  // The last case has no lines at all, so the failure text must not reach for the first one.
  for (const Case& c : cases) EXPECT_EQ(isOwnCifLayout(c.lines), c.own) << (c.lines.empty() ? "" : c.lines[0]);
}

// Each other character becomes one underscore. The result goes into the report's file name, as in
// two_second_form.tlr for the block second:form.
TEST(BlockNames, OnlyLettersDigitsDashAndUnderscoreStay) {
  EXPECT_EQ(blockNameForFile("global"), "global");
  EXPECT_EQ(blockNameForFile("I-a_2"), "I-a_2");
  EXPECT_EQ(blockNameForFile("sad:1/2.x"), "sad_1_2_x");
}

// Every sample entry written as a CIF by the query program is in its own
// layout, so RdCIF reads it as before.
TEST_F(RealCifReader, OurOwnCifsStayWithTheLineReader) {
  std::vector<std::string> entries = useSampleDatabase();
  // With no entries the loop below would pass without checking anything.
  ASSERT_FALSE(entries.empty());
  extract(entries, "2");
  int own = 0;
  open();
  for (const std::string& acc : entries) {
    SCOPED_TRACE(acc);
    fs::path file = working() / (acc + ".cif");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(isOwnCifLayout(fileLines(file)));
    check(acc + ".cif");
    EXPECT_TRUE(listHas("List1", "Record = data_" + acc + ".cif"));
    // No data block is listed and no block names are kept, which sets these runs apart from those
    // through gemmi's parser. The report accordingly bears the entry's name alone.
    EXPECT_EQ(listValue("List1", "Data Block = "), "");
    EXPECT_TRUE(model().blockNames.empty());
    EXPECT_TRUE(fs::exists(working() / (acc + ".tlr")));
    ++own;
  }
  EXPECT_EQ(own, static_cast<int>(entries.size()));
}

}  // namespace
}  // namespace lyrd::checkertest
