// The STD reader: the keys it uses, the cell constants with uncertainties,
// the atoms with labels, coordinates and occupancies (taken from the column
// the query program's writer prints them in), short lines and the bounds.
#include <gtest/gtest.h>

#include "checker/readers/reader_support.h"
#include "checker/readers/std_reader.h"
#include "checker_fixture.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {
namespace {

// Hands single lines straight to RdOUT, with no file or session around it. The model and the lists
// gather the results of every line until CleaMem or listClear empties them.
class StdReaderTest : public CheckRunTest {
 protected:
  void read(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) RdOUT(run(), l);
  }
};

TEST_F(StdReaderTest, AtomLines) {
  struct Case {
    std::string line;
    // The element part keeps a blank after a one-letter symbol, "O ", and the rest of the label is
    // text, since it may hold letters: H1A splits into "H " and "1A".
    std::string labelEl, labelNum;
    float x, y, z, occ;
  };
  // In the writer's layout the occupancy column starts after 6 + 3 x 12 + 11 = 53 characters.
  // Counting items would mislead there: the Na1 line has no thermal value, so its sixth item is
  // the 4 of "4 e", while the occupancy is 0.09.
  const Case cases[] = {
      // Values not in the writer's columns: the occupancy is the sixth item.
      {"Atom = Fe1 0.1234(5) 0.25 0.5(1) 1.2(3) 1 4e", "Fe", "1", .1234f, .25f, .5f, 1},
      {"Atom = O12 0.1 0.2 0.3", "O ", "12", .1f, .2f, .3f, 1},
      {"Atom = Fe1 0.1 0.2 0.3 1.2 .5 4 e", "Fe", "1", .1f, .2f, .3f, .5f},
      // The writer's layout: label in 6 columns, coordinates in 12, the
      // thermal value in 11 (blank here), then the occupancy.
      {"Atom = Na1          0.      0.2952(1)       0.25                     0.09   4 e", "Na", "1", 0, .2952f,
       .25f, .09f},
      {"Atom = Bi1     .6591(2)        0.25      .19371(15)  0.0114(5)        .40   2  ", "Bi", "1", .6591f, .25f,
       .19371f, .4f},
      {"Atom = Hg1     .104905(19)    .2500        .7500     .02829(18)         1   8  ", "Hg", "1", .104905f, .25f,
       .75f, 1},
      {"Atom = H1A       .0065        .0967       1.1121     .098               1  16  ", "H ", "1A", .0065f, .0967f,
       1.1121f, 1},
      {"Atom = C1     -.0008(5)     .1322(5)     1.0335(10)  .065(3)            1  16  ", "C ", "1", -.0008f, .1322f,
       1.0335f, 1},
      // A coordinate wider than its 12 columns widens its field.
      {"Atom = Si1     0.2896123(12) 0.0924(1)    0.2353(1)                   0.91   8 f", "Si", "1", .2896123f,
       .0924f, .2353f, .91f},
      // A blank occupancy column is a full site, as the record lines say.
      {"Atom = Cu1     0.015(3)     0.663(2)     0.053(3)    0.0608(63)              4 c", "Cu", "1", .015f, .663f,
       .053f, 1},
      {"Atom = O1      0.25640      0.25640      0.25640     0.0089", "O ", "1", .2564f, .2564f, .2564f, 1},
  };
  for (const Case& c : cases) {
    // Atoms add up from line to line, so without this the second case would find two in the model.
    CleaMem(model());
    RdOUT(run(), c.line);
    expectOnlyAtom(c.line, c.labelEl, c.labelNum, {c.x, c.y, c.z}, c.occ);
    // A fatal failure inside the helper ends only the helper; this stops the test as well.
    if (HasFatalFailure()) return;
  }
}

TEST_F(StdReaderTest, ShortAtomLineStaysCountedWithAMessage) {
  // The three lines break off after two coordinates, before the label and after the label. Each
  // still takes its own atom number, and what is missing stays empty or zero.
  read({"Atom = O1 0.5 0.25", "Atom = ", "Atom = N"});
  ASSERT_EQ(model().noAtomIn, 3);
  EXPECT_EQ(model().atom(1).label(), "O 1");
  EXPECT_FLOAT_EQ(model().atom(1).fractIn[1], .25f);
  EXPECT_FLOAT_EQ(model().atom(1).fractIn[2], 0);
  EXPECT_EQ(model().atom(2).label(), "");
  EXPECT_EQ(model().atom(3).labelEl, "N");
  EXPECT_EQ(list1(), (std::vector<std::string>{"Error in RdOUT : Atom = O1 0.5 0.25", "Error in RdOUT : Atom =",
                                               "Error in RdOUT : Atom = N"}));
  // These messages go to List1 only and do not raise the error count.
  EXPECT_EQ(model().noErr, 0);
}

TEST_F(StdReaderTest, CellConstants) {
  struct Case {
    std::string line;
    std::array<float, 6> cell;
    // True when fewer than six values are given. Those present are kept, the rest stay 0, and the
    // line is reported.
    bool shortLine;
  };
  const Case cases[] = {
      {"Cell Constants =  5.4312(4)  5.4312(4)  13.011(2)  90  90  120",
       {5.4312f, 5.4312f, 13.011f, 90, 90, 120},
       false},
      {"Cell Constants = 3.1 4.2    5.3 90.5(3) 91 92.25(12)  ", {3.1f, 4.2f, 5.3f, 90.5f, 91, 92.25f}, false},
      {"Cell Constants =  14.9958(10)  17.5356(12)  9.0327(6)", {14.9958f, 17.5356f, 9.0327f, 0, 0, 0}, true},
      {"Cell Constants =  ", {0, 0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    CleaMem(model());
    // CleaMem empties the model but not the form, so the list is cleared separately to keep one
    // case's message out of the next.
    form().listClear("List1");
    RdOUT(run(), c.line);
    const CrystalModel& m = model();
    const std::array<float, 6> got{m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(got[k], c.cell[k]) << c.line << " item " << k;
    // Tests both ways: a short line must be reported and a full one must not. The message shows
    // the line without its outer blanks, hence the trim.
    EXPECT_EQ(list1Has("Error in RdOUT : " + trim(c.line)), c.shortLine) << c.line;
  }
}

TEST_F(StdReaderTest, HeaderKeysAndSpaceGroup) {
  // A key counts only with exactly one blank on each side of the equals sign, so "Formula=X" is
  // passed over silently and the earlier formula stands. The first line has no equals sign at all,
  // and that one is reported.
  read({"Output from KAVRO4 (Ver 4.1)   2026/12/20  10:00:00", "Accession Number = CR903235",
        "Formula = C12-H36-Hg2-Si4", "Z-Value =  4 ", "D(meas) =  2.5 ", "D(calc) =  1.941 ", "Space Group = Fd-3m C",
        "Z-Value  = 8", "Formula=X"});
  const CrystalModel& m = model();
  EXPECT_EQ(m.chemFormula, "C12-H36-Hg2-Si4");
  EXPECT_FLOAT_EQ(m.zValue, 4);  // "Z-Value  =" has two blanks: passed over
  EXPECT_FLOAT_EQ(m.dcAuthor, 1.941f);
  // The D(meas) line is accepted without a message but its 2.5 is not stored.
  EXPECT_FLOAT_EQ(m.dmAuthor, 0);
  EXPECT_EQ(m.spaceGroup, "Fd-3m C");
  // The symbol's first letter gives the lattice type and the word after the blank gives the key,
  // so the capital C here is a setting and not a centring.
  EXPECT_EQ(m.latticeType, "F");
  EXPECT_EQ(m.keySG, "C");
  EXPECT_EQ(m.spaceGroupNo, 0);
  EXPECT_FLOAT_EQ(m.volAuth, 0);
  EXPECT_EQ(list1(), (std::vector<std::string>{"Error in RdOUT : Output from KAVRO4 (Ver 4.1)   2026/12/20  10:00:00",
                                               "Chem Formula = C12-H36-Hg2-Si4", "Space Group = Fd-3m C",
                                               "Lattice type = F", "KeySG = C"}));
}

TEST_F(StdReaderTest, SpaceGroupWithoutKeyAndEmpty) {
  // With no word behind the symbol the key stays empty, and no KeySG line is written to the list.
  read({"Space Group = P21/c"});
  EXPECT_EQ(model().spaceGroup, "P21/c");
  EXPECT_EQ(model().latticeType, "P");
  EXPECT_EQ(model().keySG, "");
  EXPECT_EQ(list1(), (std::vector<std::string>{"Space Group = P21/c", "Lattice type = P"}));
  CleaMem(model());
  read({"Space Group = "});
  EXPECT_EQ(model().spaceGroup, "");
  EXPECT_EQ(model().latticeType, "");
}

TEST_F(StdReaderTest, EquivalentPositionsInOrderOfTheirLines) {
  read({"XYZL =  1  x,y,z", "XYZL =  12  -x,1/2+y,1/2-z", "XYZL =  3", "XYZL ="});
  // Lines without a position are counted too and hold an empty text, so the count equals the
  // number of XYZL lines. Positions are stored from index 1.
  ASSERT_EQ(model().noEquivPos, 4);
  EXPECT_EQ(model().equivPos[1], "x,y,z");
  EXPECT_EQ(model().equivPos[2], "-x,1/2+y,1/2-z");  // whatever its number says
  EXPECT_EQ(model().equivPos[3], "");
  EXPECT_EQ(model().equivPos[4], "");
  EXPECT_TRUE(list1Has("x,y,z = -x,1/2+y,1/2-z"));
}

TEST_F(StdReaderTest, EqualsInTheFirstColumnAndLinesWithoutEquals) {
  // An equals sign in the first column makes the line pass without a message, even with Atom
  // behind it. Only the lines with no equals sign are reported, trimmed.
  read({"= Atom", "=", "Atom", "XYZL", "   padded   "});
  EXPECT_EQ(model().noAtomIn, 0);
  EXPECT_EQ(model().noEquivPos, 0);
  EXPECT_EQ(list1(), (std::vector<std::string>{"Error in RdOUT : Atom", "Error in RdOUT : XYZL",
                                               "Error in RdOUT : padded"}));
}

TEST_F(StdReaderTest, BoundsOfAtomsAndPositions) {
  // Three lines beyond each limit, so that the refusal is met more than once.
  for (int k = 0; k < kMaxAtoms + 3; ++k) RdOUT(run(), "Atom = O1      0.1          0.2          0.3");
  for (int k = 0; k < kMaxEquivPos + 3; ++k) RdOUT(run(), "XYZL =  1  x,y,z");
  EXPECT_EQ(model().noAtomIn, kMaxAtoms);
  EXPECT_EQ(model().noEquivPos, kMaxEquivPos);
  // Each overflow is reported once, not once per refused line. 192 is also the largest number of
  // general positions a space group can have, so a correct list always fits.
  EXPECT_EQ(model().errList, (std::vector<std::string>{"Overflow: NoAtom > 2000", "Overflow: NoEquivPos > 192"}));
  EXPECT_EQ(list2(), model().errList);
  // The refused atoms must leave nothing behind in the place after the last one kept.
  EXPECT_TRUE(model().atom(kMaxAtoms + 1).labelEl.empty());
}

}  // namespace
}  // namespace lyrd::checkertest
