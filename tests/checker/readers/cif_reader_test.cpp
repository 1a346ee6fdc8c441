// The CIF reader: the data items it uses, the space-group symbol and its
// setting, the formula from the moiety, a text block or the sum, the comment
// block, the loops of equivalent positions and of atom sites (read by their
// header names, in any column order), the ends of a loop, Decompose and the
// bounds of the lists.
#include <gtest/gtest.h>

#include "checker/readers/cif_reader.h"
#include "checker/readers/reader_support.h"
#include "checker_fixture.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {
namespace {

// Feeds CIF lines from memory through RdCIF and finishCif, then looks at what they left in the
// model, the form's lists and the reader state. The model and state_ outlive a single read(), so a
// second read() in the same test continues from the first. Tests that run a table of cases call
// fresh() before each one.
class CifReaderTest : public CheckRunTest {
 protected:
  // The lines after the data_ line, handed on as the run driver does.
  void read(std::vector<std::string> lines) {
    // RdCIF gets this same input object and takes further lines from it itself when an item spans
    // several, such as loop rows or a text block. The while loop then goes on with whatever RdCIF
    // has left.
    InputLines input(std::move(lines));
    std::string line;
    while (input.next(line)) {
      // This skips blank lines between items. A blank line inside a loop is met by RdCIF through
      // input, which is how it can end the loop there.
      if (line.empty() || line == " " || line[0] == '*') continue;
      RdCIF(run(), line, input, state_);
    }
    finishCif(run(), state_);
  }
  // Model, lists and reader state are three separate stores, so each is cleared by itself. Without
  // the list clearing, the exact comparisons with list1() would still see the lines of the case
  // before.
  void fresh() {
    CleaMem(model());
    form().listClear("List1");
    form().listClear("List2");
    state_ = CifReaderState{};
  }
  // Atoms are numbered from 1, so the loop runs from 1 up to and including noAtomIn.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (int i = 1; i <= model().noAtomIn; ++i) out.push_back(model().atom(i).labelEl);
    return out;
  }
  // Slot 0 of equivPos is skipped: with two positions read, this copies slots 1 and 2. The vector
  // must hold at least noEquivPos + 1 entries.
  std::vector<std::string> positions() {
    return {model().equivPos.begin() + 1, model().equivPos.begin() + 1 + model().noEquivPos};
  }
  // Kept as a member so that tests can look at its flags after read(), as the atom loop tests do
  // with typeSymbols.
  CifReaderState state_;
};

TEST(Decompose, WordsAndBounds) {
  EXPECT_EQ(Decompose("  _cell_length_a    5.4312(4)  "), (std::vector<std::string>{"_cell_length_a", "5.4312(4)"}));
  EXPECT_EQ(Decompose("a\tb c"), (std::vector<std::string>{"a\tb", "c"}));  // only the blank separates
  EXPECT_TRUE(Decompose("").empty());
  EXPECT_TRUE(Decompose("     ").empty());
  std::string many;
  for (int k = 0; k < 150; ++k) many += "w" + std::to_string(k) + " ";
  // The first 100 words, w0 to w99, take 10 * 3 + 90 * 4 = 390 characters with their blanks. That
  // is under 500, so it is the bound on words that cuts here, not the one on characters.
  std::vector<std::string> words = Decompose(many);
  ASSERT_EQ(words.size(), 100u);
  EXPECT_EQ(words.back(), "w99");
  // Only the first 500 characters are split: a word running over them is cut.
  std::string longText = std::string(498, 'x') + " abc def";
  // 498 letters and one blank make 499 characters, so just the "a" of "abc" still fits as the
  // 500th, and "def" is lost.
  words = Decompose(longText);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1], "a");
  EXPECT_EQ(Decompose(std::string(600, 'y')).at(0).size(), 500u);
}

// The uncertainty in parentheses is dropped, so 5.4312(4) gives 5.4312, and "?" leaves the angle
// at 0.
TEST_F(CifReaderTest, CellConstantsWithUncertainties) {
  read({"_cell_length_a      5.4312(4)"});
  EXPECT_FLOAT_EQ(model().cellA, 5.4312f);
  // The a axis alone writes no line to List1, even though finishCif has run.
  EXPECT_TRUE(list1().empty());
  // There is no fresh() before this read, so cellA from the first one is still in the model and
  // appears in the "cela, celb, celc" line below.
  read({"_cell_length_b 5.4312(4)", "_cell_length_c   13.011(2)", "_cell_angle_alpha 90.", "_cell_angle_beta ?",
        "_cell_angle_gamma 120.00(3)", "_cell_formula_units_Z 4"});
  const CrystalModel& m = model();
  EXPECT_FLOAT_EQ(m.cellB, 5.4312f);
  EXPECT_FLOAT_EQ(m.cellC, 13.011f);
  EXPECT_FLOAT_EQ(m.cellAlpha, 90);
  EXPECT_FLOAT_EQ(m.cellBeta, 0);
  EXPECT_FLOAT_EQ(m.cellGamma, 120);
  EXPECT_FLOAT_EQ(m.zValue, 4);
  EXPECT_EQ(list1(), (std::vector<std::string>{"cela, celb, celc = 5.4312 5.4312 13.011", "axial angle = 90 0 120",
                                               "ZVal = 4"}));
  // No volume or density was among the lines, so these fields stay at 0.
  EXPECT_FLOAT_EQ(m.volAuth, 0);
  EXPECT_FLOAT_EQ(m.dcAuthor, 0);
  EXPECT_FLOAT_EQ(m.dmAuthor, 0);
}

TEST_F(CifReaderTest, JournalItemsAndNames) {
  read({"_journal_coden                ACSCEE", "_journal_name_full            'ACTA CRYSTALLOGR. C'",
        "_journal_year 2000", "_journal_volume 56", "_journal_page_first 412",
        "_chemical_name_common         'Sodium chloride'", "_unknown_item value"});
  const CrystalModel& m = model();
  EXPECT_EQ(m.journalCoden, "ACSCEE");
  // The name has three words, which leaves four of the seven empty. Each empty word still adds its
  // blank, so the text ends in 1 + 4 = 5 blanks. The quotes stay, as they are part of the words.
  EXPECT_EQ(m.journalName, "'ACTA CRYSTALLOGR. C'     ");  // words 2 to 8, each with a blank
  EXPECT_EQ(m.compoundName, "'Sodiumchloride'");          // words 2 to 8 joined with nothing
  // The whole list is compared, which also shows that the unknown item writes nothing.
  EXPECT_EQ(list1(), (std::vector<std::string>{"CT2 = ACSCEE", "JName = 'ACTA CRYSTALLOGR. C'     ", "Year = 2000",
                                               "Volu = 56", "Pag1 = 412", "Common Name = 'Sodiumchloride'"}));
}

TEST_F(CifReaderTest, SpaceGroupSymbolAndSetting) {
  struct Case {
    std::vector<std::string> lines;
    std::string spaceGroup, keySG;
  };
  // The setting after the colon becomes a letter: ":2" gives C, ":1" gives N, ":H" gives h and
  // ":R" gives r. It is kept in keySG and also appended to the symbol after a blank. Blanks inside
  // the symbol itself are removed, and "P m 3 m" gains its minus sign. A symbol without a setting,
  // such as Ccca or C 1 2/c 1, leaves keySG empty.
  const Case cases[] = {
      {{"_symmetry_space_group_name_H-M 'Fd-3m C'"}, "Fd-3m C", "C"},
      {{"_symmetry_space_group_name_H-M          Fd-3m"}, "Fd-3m", ""},
      {{"_symmetry_space_group_name_H-M Ccca"}, "Ccca", ""},
      {{"_symmetry_space_group_name_H-M 'C 1 2/c 1'"}, "C12/c1", ""},
      {{"_symmetry_space_group_name_H-M   'R -3 :H'"}, "R-3 h", "h"},
      {{"_symmetry_space_group_name_H-M   'R 3 :R'"}, "R3 r", "r"},
      {{"_symmetry_space_group_name_H-M   'F d -3 m :2'"}, "Fd-3m C", "C"},
      {{"_symmetry_space_group_name_H-M   'F d -3 m :1'"}, "Fd-3m N", "N"},
      {{"_symmetry_space_group_name_H-M   'C c c a:2'"}, "Ccca C", "C"},
      {{"_symmetry_space_group_name_H-M   'P 4/n b m :2'"}, "P4/nbm C", "C"},
      {{"_symmetry_space_group_name_H-M   'P m 3 m'"}, "Pm-3m", ""},
      {{"_symmetry_space_group_name_H-M   \"P 21/c\""}, "P21/c", ""},
      {{"_symmetry_space_group_name_h-m  Pbca"}, "Pbca", ""},
      {{"_space_group_name_H-M_alt        'P m -3 m'"}, "Pm-3m", ""},
  };
  for (const Case& c : cases) {
    fresh();
    read(c.lines);
    EXPECT_EQ(model().spaceGroup, c.spaceGroup) << c.lines[0];
    EXPECT_EQ(model().keySG, c.keySG) << c.lines[0];
    // List1 shows the symbol after its conversion, not as written: 'P m 3 m' is listed as Pm-3m.
    EXPECT_EQ(list1(), (std::vector<std::string>{"Space Group Read in = " + c.spaceGroup, "KeySG = " + c.keySG}));
  }
}

// A number with decimals is cut, not rounded: 68.7 gives 68.
TEST_F(CifReaderTest, SpaceGroupNumberByEitherName) {
  for (const std::string line : {"_symmetry_Int_Tables_number             68", "_space_group_IT_number 68.7"}) {
    fresh();
    read({line});
    EXPECT_EQ(model().spaceGroupNo, 68) << line;
    EXPECT_EQ(list1(), (std::vector<std::string>{"Space Group Number Read-in = 68"}));
  }
}

TEST_F(CifReaderTest, FormulaFromMoietyTextBlockOrSum) {
  struct Case {
    std::vector<std::string> lines;
    std::string formula;
  };
  // Blanks between elements become "-", and the blank after a comma is dropped. A count directly
  // before a parenthesis gets a blank after it, so "C6 H6, 2(H2 O)" becomes "C6-H6,2 (H2-O)".
  const Case cases[] = {
      {{"_chemical_formula_moiety      'C6 H12 O6'"}, "C6-H12-O6"},
      {{"_chemical_formula_moiety      'C6 H6, 2(H2 O)'"}, "C6-H6,2 (H2-O)"},
      {{"_chemical_formula_moiety 'K Cl, 12(H2 O)'"}, "K-Cl,12 (H2-O)"},
      {{"_chemical_formula_moiety 'Na Cl'"}, "Na-Cl"},
      {{"_chemical_formula_moiety NaCl"}, "NaCl"},
      // Only words 2 to 8 of the line.
      {{"_chemical_formula_moiety 'A1 B2 C3 D4 E5 F6 G7 H8'"}, "A1-B2-C3-D4-E5-F6-G7-H8"},
      // The writer's text block for a long formula: every word is read.
      {{"_chemical_formula_moiety", ";", "C18 H21 Gd N3 O12 P3, 6(H2 O) C18 H21 Gd N3 O12 P3", "Xx2 Yy3", ";", " "},
       "C18-H21-Gd-N3-O12-P3,6 (H2-O)-C18-H21-Gd-N3-O12-P3-Xx2-Yy3"},
      {{"_chemical_formula_sum 'C28 H24'"}, "C28-H24"},
      {{"_chemical_formula_sum 'Ca5 (Si1.5 S1.5) O12 F'"}, "Ca5-(Si1.5-S1.5)-O12-F"},
      // The moiety wins over the sum, before or after it.
      {{"_chemical_formula_sum 'C28 H24'", "_chemical_formula_moiety 'C14 H12'"}, "C14-H12"},
      {{"_chemical_formula_moiety 'C14 H12'", "_chemical_formula_sum 'C28 H24'"}, "C14-H12"},
      {{"_chemical_formula_sum", ";", " Al2 Ni O4", ";"}, "Al2-Ni-O4"},
  };
  for (const Case& c : cases) {
    fresh();
    read(c.lines);
    EXPECT_EQ(model().chemFormula, c.formula) << c.lines[0];
    // Looks for one line instead of comparing the whole list, because some cases give both a
    // moiety and a sum.
    EXPECT_TRUE(list1Has("Chemical Formula = " + c.formula)) << c.lines[0];
  }
  // A name without a value makes the reader look at the next line for a ";". When there is none,
  // that line must not be lost, or the cell length would be missing.
  fresh();
  read({"_chemical_formula_moiety", "_cell_length_a 3.5"});  // no block: the next line is read as usual
  EXPECT_EQ(model().chemFormula, "");
  EXPECT_FLOAT_EQ(model().cellA, 3.5f);
}

// The words of all lines in the block are joined with nothing between them, and List1 gets a
// single line for the finished name.
TEST_F(CifReaderTest, CompoundNameFromTextBlock) {
  read({"_chemical_name_common", ";", " Sodium phosphate ", " tungstate (1.7/4/14)", ";", " "});
  EXPECT_EQ(model().compoundName, "Sodiumphosphatetungstate(1.7/4/14)");
  EXPECT_EQ(list1(), (std::vector<std::string>{"Common Name = Sodiumphosphatetungstate(1.7/4/14)"}));
}

TEST_F(CifReaderTest, CommentBlock) {
  read({"_cell_special_details", ";", " cell from 3392 reflections,", "  theta 2.32-25.00 deg ", ";",
        "_cell_length_a 4"});
  // Each line is trimmed and appended with nothing between, hence "reflections,theta", but blanks
  // inside a line stay. List1 gets the text gathered so far after each line, so a block of two
  // lines leaves two entries.
  EXPECT_EQ(model().commentText, "cell from 3392 reflections,theta 2.32-25.00 deg");
  EXPECT_EQ(list1(), (std::vector<std::string>{"Comment1 = cell from 3392 reflections,",
                                               "Comment1 = cell from 3392 reflections,theta 2.32-25.00 deg"}));
  EXPECT_FLOAT_EQ(model().cellA, 4);

  fresh();
  read({"_cell_special_details 'at 173 K'"});
  // A value on the same line is split at blanks and its first word alone is taken, with the
  // opening quote still on it.
  EXPECT_EQ(model().commentText, "'at");
  EXPECT_EQ(list1(), (std::vector<std::string>{"Comment1 = 'at"}));

  // Without ";" on the next line, that line is taken and not looked at again.
  fresh();
  read({"_cell_special_details", "_cell_length_a 4", "_cell_length_b 5"});
  EXPECT_EQ(model().commentText, "");
  EXPECT_FLOAT_EQ(model().cellA, 0);
  EXPECT_FLOAT_EQ(model().cellB, 5);

  // The end of the file ends the block.
  fresh();
  read({"_cell_special_details", ";", "open"});
  EXPECT_EQ(model().commentText, "open");
}

TEST_F(CifReaderTest, TextFieldOfAnUnusedItemIsPassedOverWhole) {
  // The text holds lines that look like a cell item and a loop. If the field were not skipped up
  // to its closing ";", cellA would become 99 or the loop_ would be started. The b axis after it
  // shows that reading resumes.
  read({"_publ_section_title", ";", "_cell_length_a 99", "loop_", ";", "_cell_length_b 6"});
  EXPECT_FLOAT_EQ(model().cellA, 0);
  EXPECT_FLOAT_EQ(model().cellB, 6);
  EXPECT_EQ(model().noAtomIn, 0);
}

TEST_F(CifReaderTest, OneLinePositions) {
  // Each single item takes the next free slot, so the numbering in List1 runs on from 1 to 2.
  read({"_symmetry_equiv_pos_as_xyz x,y,z", "_symmetry_equiv_pos_as_xyz   -x,-y,-z"});
  EXPECT_EQ(positions(), (std::vector<std::string>{"x,y,z", "-x,-y,-z"}));
  EXPECT_EQ(list1(), (std::vector<std::string>{"N, x,y,z = 1 x,y,z", "N, x,y,z = 2 -x,-y,-z"}));
}

TEST_F(CifReaderTest, PositionLoops) {
  struct Case {
    std::vector<std::string> lines;
  };
  // Every layout below must give these same three positions, whether they are quoted, contain
  // blanks, or have an id column before or after them.
  const std::vector<std::string> expected{"x,y,z", "-x,1/2+y,1/2-z", "-x,-y,-z"};
  const Case cases[] = {
      {{"loop_", "_symmetry_equiv_pos_as_xyz", "                                       x,y,z",
        "                                       -x,1/2+y,1/2-z", "                                       -x,-y,-z",
        " "}},
      {{"loop_", "_symmetry_equiv_pos_as_xyz", "'x,y,z'", "'-x,1/2+y,1/2-z'", "  '-x,-y,-z'"}},
      {{"loop_", "_symmetry_equiv_pos_site_id", "_symmetry_equiv_pos_as_xyz", "1 x,y,z", "2 -x,1/2+y,1/2-z",
        "3 -x,-y,-z"}},
      {{"loop_", "    _symmetry_equiv_pos_site_id", "    _symmetry_equiv_pos_as_xyz", "1 'x, y, z'",
        "2 '-x, 1/2+y, 1/2-z'", "3 '-x, -y, -z'", "", "_cell_length_a 7"}},
      {{"loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz", "1 x,y,z", "2 -x,1/2+y,1/2-z",
        "3 -x,-y,-z", "_cell_length_a 7"}},
      {{"loop_", "_space_group_symop_operation_xyz", "_space_group_symop_id", "x,y,z 1", "-x,1/2+y,1/2-z 2",
        "-x,-y,-z 3", "loop_", "_atom_type_symbol", "O"}},
  };
  for (const Case& c : cases) {
    fresh();
    read(c.lines);
    EXPECT_EQ(positions(), expected) << c.lines[1];
    EXPECT_EQ(list1().at(0), "N, x,y,z = 1 x,y,z") << c.lines[1];
    EXPECT_EQ(list1().at(2), "N, x,y,z = 3 -x,-y,-z") << c.lines[1];
    // The last case is followed by an atom-type loop, whose rows must not be taken as atom sites.
    EXPECT_EQ(model().noAtomIn, 0);
  }
  // The last case has no cell item, so 0 here shows that fresh() removed the 7 read by an earlier
  // case.
  EXPECT_FLOAT_EQ(model().cellA, 0);
  fresh();
  read(cases[3].lines);
  EXPECT_FLOAT_EQ(model().cellA, 7);  // the line after the loop is read as usual
  // Here no blank line stands between the loop and the cell item, so the line that ends the loop
  // is itself the one that must still be read.
  fresh();
  read(cases[4].lines);
  EXPECT_FLOAT_EQ(model().cellA, 7);
}

TEST_F(CifReaderTest, AtomLoopInTheWritersOrder) {
  read({"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
        "_atom_site_U_iso_or_equiv", "_atom_site_occupancy", "_atom_site_symmetry_multiplicity",
        "_atom_site_Wyckoff_symbol", " Fe1 0.1 0.2 0.3 0.012 1 4 e",
        " Hg1    .104905(19)  .2500        .7500       .02829(18)         1   8 ?",
        " O2   -.5(1) 0.25 1.1 ? .5 8 ?", " "});
  ASSERT_EQ(model().noAtomIn, 3);
  const Atom& a = model().atom(1);
  // The label is kept whole in labelEl at this stage, and labelNum stays empty.
  EXPECT_EQ(a.labelEl, "Fe1");
  EXPECT_EQ(a.labelNum, "");
  EXPECT_FLOAT_EQ(a.fractIn[0], .1f);
  EXPECT_FLOAT_EQ(a.fractIn[1], .2f);
  EXPECT_FLOAT_EQ(a.fractIn[2], .3f);
  EXPECT_FLOAT_EQ(a.occ, 1);
  EXPECT_EQ(a.typeSymbol, "");
  EXPECT_FLOAT_EQ(model().atom(2).fractIn[0], .104905f);
  EXPECT_FLOAT_EQ(model().atom(3).fractIn[0], -.5f);
  EXPECT_FLOAT_EQ(model().atom(3).occ, .5f);
  // Straight after reading, both indices equal the atom's own place in the list and symc is 1.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(model().atom(i).iAsym, i);
    EXPECT_EQ(model().atom(i).iCrys, i);
    EXPECT_EQ(model().atom(i).symc, 1);
  }
  EXPECT_FALSE(state_.typeSymbols);
  EXPECT_EQ(model().noErr, 0);
}

TEST_F(CifReaderTest, AtomLoopsInOtherColumnOrders) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> labels;
    std::vector<std::array<float, 4>> sites;  // x, y, z, occupancy
    std::vector<std::string> types;
  };
  const Case cases[] = {
      // The label after other columns, the type symbol last.
      {{"loop_", "_atom_site_symmetry_multiplicity", "_atom_site_Wyckoff_symbol", "_atom_site_label",
        "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy",
        "_atom_site_type_symbol", "1  a  Mg  0  0  0  1  Mg", "2  d  B  0.3333  0.6667  0.5000  .5  B"},
       {"Mg", "B"}, {{0, 0, 0, 1}, {.3333f, .6667f, .5f, .5f}}, {"Mg", "B"}},
      // No occupancy column: full sites; unknown columns passed over.
      {{"loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_calc_flag", "_atom_site_fract_z",
        "_atom_site_fract_y", "_atom_site_fract_x", "HO1 H d 0.3 0.2 0.1", "CA1 C d 0.6 0.5 0.4"},
       {"HO1", "CA1"}, {{.1f, .2f, .3f, 1}, {.4f, .5f, .6f, 1}}, {"H", "C"}},
      // Quoted values, a type symbol with its charge, occupancy "?", a
      // label with a prime, rows that run over two lines, a tab.
      {{"loop_", "    _atom_site_label", "    _atom_site_type_symbol", "    _atom_site_fract_x",
        "    _atom_site_fract_y", "    _atom_site_fract_z", "    _atom_site_occupancy", "'O 1' O2- 0.1 0.2",
        "  0.3 ?", "C11'\tC 1/4 -2/3 0.5(2) 0.25", "Re1 'Re4+' .5 .5 .5 1."},
       {"O 1", "C11'", "Re1"}, {{.1f, .2f, .3f, 1}, {.25f, -2.0f / 3, .5f, .25f}, {.5f, .5f, .5f, 1}},
       {"O2-", "C", "Re4+"}},
  };
  // The last case has six columns, but its first row holds four values on one line and two on the
  // next, so a row ends by its count of values, not at the line end. Fractions are worked out, 1/4
  // giving 0.25, and an occupancy of "?" counts as 1.
  for (const Case& c : cases) {
    fresh();
    read(c.lines);
    // This has to stop the test on a mismatch, because the loop below reads atom k + 1 for each
    // expected site.
    ASSERT_EQ(labels(), c.labels) << c.lines[1];
    for (std::size_t k = 0; k < c.sites.size(); ++k) {
      const Atom& a = model().atom(static_cast<int>(k) + 1);
      for (std::size_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(a.fractIn[j], c.sites[k][j]) << a.labelEl << " " << j;
      EXPECT_FLOAT_EQ(a.occ, c.sites[k][3]) << a.labelEl;
      EXPECT_EQ(a.typeSymbol, c.types[k]) << a.labelEl;
    }
    EXPECT_TRUE(state_.typeSymbols);
  }
}

TEST_F(CifReaderTest, WhereAnAtomLoopEnds) {
  // The head already holds one complete row, so each ending is met after an atom has been stored.
  // An O2 row behind the ending must not become a second atom.
  const std::vector<std::string> head{"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                      "_atom_site_fract_z", "O1 .1 .2 .3"};
  struct Case {
    std::vector<std::string> after;
    float cellA;  // read when the ending line is handed on
  };
  const Case cases[] = {
      {{"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "O1 .01", "_cell_length_a 5"}, 5},
      {{"loop_", "_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "O1 O1"}, 0},
      {{"_cell_length_a 5", "O2 .4 .5 .6"}, 5},
      {{"# a comment", "O2 .4 .5 .6"}, 0},
      {{"", "O2 .4 .5 .6"}, 0},
      {{" ", "O2 .4 .5 .6"}, 0},
      {{"data_second", "O2 .4 .5 .6"}, 0},
      {{"  loop_", "_atom_type_symbol", "O"}, 0},
  };
  for (const Case& c : cases) {
    fresh();
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    read(lines);
    EXPECT_EQ(labels(), std::vector<std::string>{"O1"}) << c.after[0];
    EXPECT_FLOAT_EQ(model().cellA, c.cellA) << c.after[0];
  }
  // The aniso loop alone, the atom-type loop: no atoms.
  fresh();
  read({"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "O1 .01", "loop_", "_atom_type_symbol",
        "_atom_type_oxidation_number", "Cr3+\t3"});
  EXPECT_EQ(model().noAtomIn, 0);
}

TEST_F(CifReaderTest, CoordinateWithoutNumberLeavesTheAtomOut) {
  read({"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
        "O1 .1 .2 .3", "dum . . .", "H1 ? .5 .5", "N1 .7 .8 .9", "C9 .1"});
  // The rows left out take no number: N1 is the fourth row but gets index 2. C9 has one coordinate
  // and then the input ends, so its missing y and z appear as empty text, which leaves two blanks
  // at the end of its message.
  EXPECT_EQ(labels(), (std::vector<std::string>{"O1", "N1"}));
  EXPECT_EQ(model().atom(2).iAsym, 2);
  EXPECT_EQ(model().errList, (std::vector<std::string>{"No coordinates for atom dum (left out) : . . .",
                                                       "No coordinates for atom H1 (left out) : ? .5 .5",
                                                       "No coordinates for atom C9 (left out) : .1  "}));
  EXPECT_EQ(list2(), model().errList);
}

TEST_F(CifReaderTest, BoundsOfAtomsAndPositions) {
  std::vector<std::string> lines{"loop_", "_symmetry_equiv_pos_as_xyz"};
  for (int k = 0; k < kMaxEquivPos + 8; ++k) lines.push_back("x,y,z");
  lines.insert(lines.end(), {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                             "_atom_site_fract_z"});
  for (int k = 0; k < kMaxAtoms + 8; ++k) lines.push_back("O" + std::to_string(k + 1) + " .1 .2 .3");
  // This position arrives when the list is already full. It must neither replace the last slot nor
  // add a second overflow message.
  lines.push_back("_symmetry_equiv_pos_as_xyz -x,-y,-z");
  read(lines);
  EXPECT_EQ(model().noEquivPos, kMaxEquivPos);
  EXPECT_EQ(model().noAtomIn, kMaxAtoms);
  EXPECT_EQ(model().atom(kMaxAtoms).labelEl, "O" + std::to_string(kMaxAtoms));
  // Slot 0 is unused, so a full list has kMaxAtoms + 1 entries.
  EXPECT_EQ(model().atoms.size(), static_cast<std::size_t>(kMaxAtoms) + 1);  // no slot beyond the bound
  // noAtomGiven goes on counting past the bound, so it shows how many atoms the file had, here
  // eight more than were stored.
  EXPECT_EQ(model().noAtomGiven, kMaxAtoms + 8);
  // Each overflow is reported once, although eight or more entries were refused. The bounds are
  // literal text here, so this line must follow if the messages change.
  EXPECT_EQ(model().errList, (std::vector<std::string>{"Overflow: NoEquivPos > 192", "Overflow: NoAtom > 2000"}));
  EXPECT_EQ(model().equivPos[kMaxEquivPos], "x,y,z");
}

TEST_F(CifReaderTest, EndOfFileInsideALoopOrHeader) {
  // The last row has no line after it, so the end of the input alone must close the loop and keep
  // the atom.
  read({"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
        "O1 .1 .2 .3"});
  EXPECT_EQ(labels(), std::vector<std::string>{"O1"});
  fresh();
  read({"loop_"});
  // A header without rows, read on the state that the lone loop_ left behind, must end quietly
  // with no atom.
  read({"loop_", "_atom_site_label"});
  EXPECT_EQ(model().noAtomIn, 0);
}

}  // namespace
}  // namespace lyrd::checkertest
