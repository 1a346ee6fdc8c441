// The distance sections of the report (coordinates, radii table, neighbour
// blocks) in each output mode, and List1's neighbour items.
#include "checker/report/distance_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "checker/contacts/distance.h"
#include "contacts/contacts_fixture.h"

namespace lyrd::checkertest {

namespace {

// Expected lines are spelled as text plus counted blanks, so the padding of each field can be read
// from the test. An empty string of length n is never trimmed by the comparisons, so trailing
// blanks count too.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

// Two ways to set up a test: label(), row() and cell() fill the neighbour table by hand for the
// layout tests, while smallStructure() runs Distance() on real coordinates for the OutP() tests.
// The layout tests need no open report, since neighbourBlock() and neighbourItems() work from the
// model alone.
class DistanceReportTest : public ContactsTest {
 protected:
  // Atom i of the list with label el+num and no coordinates.
  void label(int i, const std::string& el, const std::string& num) {
    model().atom(i).labelEl = el;
    model().atom(i).labelNum = num;
  }
  // Replaces the whole neighbour list of atom i. The count printed in a block's head is the length
  // of this list, even where fewer cells are printed.
  void row(int i, std::vector<Neighbour> cells) { model().nb[static_cast<std::size_t>(i)] = std::move(cells); }
  // The default code 0 stands for no code and prints as a blank cell. The atom number is stored as
  // int16, so keep it within that range.
  static Neighbour cell(int atom, float dist, char code = 0) {
    Neighbour e;
    e.atom = static_cast<int16>(atom);
    e.dist = dist;
    e.code = code;
    return e;
  }

  // C1 at the origin and O1 1.4 from it, with an image of O1 on the other
  // side that is nearer the centre (-2, 0, 0): O1's representative.
  void smallStructure(OutputMode mode) {
    add("C", "1", 0, 0, 0);
    add("O", "1", 1.4f, 0, 0);
    add("O", "1", -1.4f, 0, 0, 1, 2);
    finish(2);
    // Seen from x = -2, atom 3 at -1.4 is 0.6 away and atom 2 at 1.4 is 3.4 away. The centre must
    // be set before Distance() runs, or the choice of representative would not follow it.
    model().centre.x = -2;
    model().spElem[1] = 6;
    model().spElem[2] = 8;
    model().spElem[3] = 105;  // M: no line in the radii table
    model().noAtomSp = 3;
    Distance(crun(mode));
    setReportPath("run.tlr");
    std::string error;
    // ASSERT_TRUE returns from the function on failure, so this helper has to stay void.
    ASSERT_TRUE(report_.create(error)) << error;
  }
  // The rows follow the order of spElem, carbon then oxygen, and the third species adds none. The
  // section starts with a blank line, which is why the tests compare from one line before the "
  // Atom Radii" heading.
  std::vector<std::string> radiiSection() {
    return {" ", " Atom Radii", " Elem     Nat(table)  Rbd     Rme     Rct     Rng     Rvw     El-Neg", kCarbonRow,
            kOxygenRow};
  }
  // The expected blocks come from neighbourBlock() itself, so the OutP() tests check which atoms
  // are written and in what order. The layout is pinned separately by the tests with literal
  // lines.
  std::vector<std::string> blocks(std::initializer_list<int> atoms) {
    std::vector<std::string> lines;
    for (int i : atoms)
      for (const std::string& s : neighbourBlock(model(), i)) lines.push_back(s);
    return lines;
  }
  static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t from) {
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  }
  // Gives lines.size() when the line is absent. Callers assert that the index is below the size
  // before they use r - 1.
  static std::size_t find(const std::vector<std::string>& lines, const std::string& s) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), s) - lines.begin());
  }

  // The rows of C and O in the exact table, values at the heading columns.
  const std::string kCarbonRow = " C" + blanks(8) + " 0" + blanks(10) + " .75" + blanks(4) + " .75" + blanks(4) +
                                 " .25" + blanks(4) + " 1.5" + blanks(4) + " 1.75" + blanks(3) + " 2.6";
  // Each value starts with a blank in the sign's place under the first letter of its heading, and
  // a leading zero is dropped. From Rbd on, the columns are eight wide: " .75" takes four blanks
  // after it, " 1.25" takes three.
  const std::string kOxygenRow = " O" + blanks(8) + " 1" + blanks(10) + " .75" + blanks(4) + " .75" + blanks(4) +
                                 " .75" + blanks(4) + " 1.25" + blanks(3) + " 1.5" + blanks(4) + " 3.4";
};

TEST_F(DistanceReportTest, NeighbourBlockHeadCellsAndEmptyCells) {
  label(1, "Fe", "1");
  label(15, "O", "2");
  label(16, "O", "3");
  label(7, "Fe", "7");
  row(1, {cell(15, 1.96f, 'C'), cell(16, 2.0f, 'C'), cell(7, 2.9999f)});
  model().noAtom = 16;
  // The head is 14 characters. A filled cell is six wide on all four lines, but an empty one is
  // five wide on the number and distance lines and six on the label and code lines, hence 9 * 5
  // and 9 * 6 for the nine unused cells. The distance 2.9999 rounds to 3.000.
  const std::string head = "   1 Fe1     3";
  EXPECT_EQ(neighbourBlock(model(), 1),
            (std::vector<std::string>{
                " ", head + "    15    16     7" + blanks(9 * 5), head + " O2    O3    Fe7  " + blanks(9 * 6),
                head + " 1.960 2.000 3.000" + blanks(9 * 5), head + " C     C          " + blanks(9 * 6)}));
}

TEST_F(DistanceReportTest, AnAtomWithoutNeighboursHasAHeadAndTwelveEmptyCells) {
  label(2, "O", "2");
  model().noAtom = 2;
  // With no neighbours the count is 0 and all twelve cells are empty: 12 * 5 = 60 blanks or 12 * 6
  // = 72, depending on the line.
  const std::string head = "   2 O2      0";
  EXPECT_EQ(neighbourBlock(model(), 2), (std::vector<std::string>{" ", head + blanks(60), head + blanks(72),
                                                                  head + blanks(60), head + blanks(72)}));
}

TEST_F(DistanceReportTest, OnlyTheFirstTwelveNeighboursArePrinted) {
  label(1, "Fe", "1");
  std::vector<Neighbour> cells;
  // Neighbour k is atom 20 + k at 2.00 + 0.01k. The twelfth has k = 11, so it is atom 31 at 2.110,
  // and its cell starts 11 * 6 = 66 characters after the head. The head still counts all 14.
  for (int k = 0; k < 14; ++k) {
    label(20 + k, "O", std::to_string(k + 1));
    cells.push_back(cell(20 + k, 2.0f + 0.01f * static_cast<float>(k), 'C'));
  }
  row(1, cells);
  model().noAtom = 40;
  auto lines = neighbourBlock(model(), 1);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].substr(0, 14), "   1 Fe1    14");
  for (std::size_t l = 1; l < 5; ++l) EXPECT_EQ(lines[l].size(), 14u + 72u) << l;
  EXPECT_EQ(lines[1].substr(14 + 66), "    31");  // the twelfth neighbour, atom 31
  EXPECT_EQ(lines[3].substr(14 + 66), " 2.110");
}

TEST_F(DistanceReportTest, OneSetOfLinesServesEveryBlock) {
  // Wide rows, then one with no neighbours, then a wide one again: each block
  // written into the same lines is the block as returned.
  label(1, "Fe", "1");
  label(2, "O", "2");
  label(1234, "Fe", "1234x");
  std::vector<Neighbour> cells;
  for (int k = 0; k < 12; ++k) {
    label(20 + k, "O", std::to_string(k + 1));
    cells.push_back(cell(20 + k, 2.0f + 0.01f * static_cast<float>(k), 'C'));
  }
  row(1, cells);
  row(1234, {cell(1, 1.9f, 'B')});
  model().noAtom = 1234;
  std::vector<std::string> lines;
  // The full block of atom 1 comes before the empty one and again after the one with the long
  // head, so text or length left over from an earlier call would show as a difference.
  for (int i : {1, 2, 1234, 1}) {
    neighbourBlockInto(model(), i, lines);
    EXPECT_EQ(lines, neighbourBlock(model(), i)) << i;
  }
}

TEST_F(DistanceReportTest, ValuesWiderThanTheirFieldsAreWrittenWhole) {
  label(1234, "Fe", "1234x");
  label(1999, "O", "1999");
  row(1234, {cell(1999, 1.9f, 'C')});
  model().noAtom = 1999;
  // The four-digit number takes one character more than its field and the label Fe1234x two more,
  // so the head grows from 14 to 17 and the cells move right with it. The eleven empty cells keep
  // their widths: 11 * 5 = 55 and 11 * 6 = 66.
  auto lines = neighbourBlock(model(), 1234);
  EXPECT_EQ(lines[1], " 1234 Fe1234x   1  1999" + blanks(55));
  EXPECT_EQ(lines[2], " 1234 Fe1234x   1 O1999" + blanks(66));
  EXPECT_EQ(neighbourItems(model(), 1234), (std::vector<std::string>{" Fe1234x 1234", "      O1999 1999    1.900"}));
}

TEST_F(DistanceReportTest, ListItemsOfAnInputAtomAndItsNeighbours) {
  label(1, "Fe", "1");
  label(15, "O", "2");
  row(1, {cell(15, 1.96f, 'C')});
  model().noAtom = 15;
  // In the atom's own line the label is padded to five and the number to three. In a neighbour's
  // line label and number are joined by one blank and padded together, so the distances line up
  // for short labels.
  EXPECT_EQ(neighbourItems(model(), 1), (std::vector<std::string>{" Fe1   1  ", "      O2 15        1.960"}));
}

TEST_F(DistanceReportTest, ListShowsAtMostTwentyFiveNeighbours) {
  label(1, "Fe", "1");
  std::vector<Neighbour> cells;
  // The list stops at 25 neighbours, not at the report's twelve. With the atom's own line that
  // makes 26 items, and the last is k = 24: label O25, atom 26.
  for (int k = 0; k < 30; ++k) {
    label(2 + k, "O", std::to_string(k + 1));
    cells.push_back(cell(2 + k, 2.0f));
  }
  row(1, cells);
  model().noAtom = 31;
  auto items = neighbourItems(model(), 1);
  ASSERT_EQ(items.size(), 26u);
  EXPECT_EQ(items.back(), "      O25 26       2.000");
}

TEST_F(DistanceReportTest, RadiiTableHasTheValuesAtTheHeadingColumns) {
  model().spElem[1] = 26;
  model().spElem[2] = 11;
  model().spElem[3] = 106;  // X: numbered 105 or above, no line
  model().spElem[4] = 8;
  setReportPath("radii.tlr");
  std::string error;
  ASSERT_TRUE(report_.create(error)) << error;
  // The second argument is the number of species to go through. Rows keep the order of spElem, not
  // that of the atomic numbers, so Fe comes before Na and O.
  PrintR(crun(), 4);
  EXPECT_EQ(reportLines(),
            (std::vector<std::string>{" ", " Atom Radii",
                                      " Elem     Nat(table)  Rbd     Rme     Rct     Rng     Rvw     El-Neg",
                                      " Fe" + blanks(7) + " 2" + blanks(10) + " 1.25" + blanks(3) + " 1.25" +
                                          blanks(3) + " .5" + blanks(5) + " 2" + blanks(6) + " 2" + blanks(6) + " 1.8",
                                      " Na" + blanks(7) + " 2" + blanks(10) + " 1.5" + blanks(4) + " 1.75" + blanks(3) +
                                          " 1" + blanks(6) + " 2.25" + blanks(3) + " 2.25" + blanks(3) + " .93",
                                      kOxygenRow}));
}

TEST_F(DistanceReportTest, MinimumModeListsAsymmetricAtomsAndRepresentativeBlocks) {
  smallStructure(OutputMode::Minimum);
  // Checked first because the blocks expected below, atoms 1 and 3, hold only if atom 3 represents
  // O1.
  ASSERT_EQ(model().atom(2).repAtom, 3);
  OutP(crun());
  EXPECT_FALSE(report_.isOpen());
  auto lines = reportLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Coordinates of Asymmetric Atoms");
  std::size_t r = find(lines, " Atom Radii");
  ASSERT_LT(r, lines.size());
  // O1's block is that of its representative, atom 3, with O1's label.
  EXPECT_EQ(tail(lines, r - 1), join(join(radiiSection(), {" ", "Neighbors of representative atoms"}), blocks({1, 3})));
  EXPECT_EQ(neighbourBlock(model(), 3)[1].substr(0, 14), "   3 O1      2");
  // Unlike the report, the list shows the input atoms themselves: atom 2, not its representative.
  // Its neighbours are C1 at 1.4 and its own image at 1.4 + 1.4 = 2.8.
  EXPECT_EQ(list1(), (std::vector<std::string>{" C1    1  ", "      O1 2         1.400", "      O1 3         1.400",
                                               " O1    2  ", "      C1 1         1.400", "      O1 3         2.800"}));
}

TEST_F(DistanceReportTest, StandardModeWritesAsMinimumMode) {
  smallStructure(OutputMode::Standard);
  OutP(crun());
  auto lines = reportLines();
  EXPECT_EQ(lines[1], "Coordinates of Asymmetric Atoms");
  std::size_t r = find(lines, " Atom Radii");
  ASSERT_LT(r, lines.size());
  // The comparison runs to the end of the report, so any line added after the last block fails
  // here.
  EXPECT_EQ(tail(lines, r - 1), join(join(radiiSection(), {" ", "Neighbors of representative atoms"}), blocks({1, 3})));
}

TEST_F(DistanceReportTest, MaximumModeListsAllAtomsAndEveryBlock) {
  smallStructure(OutputMode::Maximum);
  OutP(crun());
  auto lines = reportLines();
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Coordinates of all Atoms Registsered");
  std::size_t r = find(lines, " Atom Radii");
  ASSERT_LT(r, lines.size());
  // Every atom gets its own block, image atoms included, and no blank line stands between the
  // radii table and this heading, unlike in the minimum and standard modes.
  EXPECT_EQ(tail(lines, r - 1), join(join(radiiSection(), {"Neighbors of all atoms registered"}), blocks({1, 2, 3})));
  EXPECT_EQ(list1().size(), 6u);
}

TEST_F(DistanceReportTest, NoOutputModeAppendsTheRadiiTableAloneAndStillFillsTheList) {
  smallStructure(OutputMode::NoOutput);
  // A line written beforehand shows that OutP() adds to the open report and does not start it
  // afresh. Comparing the whole report also shows that no coordinates or blocks are written.
  crun().write("earlier run");
  OutP(crun());
  EXPECT_EQ(reportLines(), join({"earlier run"}, radiiSection()));
  // Two input atoms, each with its own line and two neighbours: 2 * 3 = 6 items, as in the other
  // modes.
  EXPECT_EQ(list1().size(), 6u);
}

}  // namespace lyrd::checkertest
