// The record-line reader: every record kind it uses, the atom labels and
// occupancies, the space-group symbol and its setting word, short lines and
// the bound of the atom list.
#include <gtest/gtest.h>

#include "checker/readers/jct_reader.h"
#include "checker/readers/reader_support.h"
#include "checker_fixture.h"

namespace lyrd::checkertest {
namespace {

// A record line: accession number, code, then texts placed at 1-based columns.
class Rec {
 public:
  // The accession number fills columns 1 to 8 and a five-character code columns 9 to 13, so the
  // first free column is 14, where most of the tests begin their text.
  explicit Rec(std::string_view code) : line_("CR000001" + std::string(code)) {}
  // Overwrites from a 1-based column and returns the same record, so calls can be chained.
  // Rec("G0001") is 13 characters long; at(14, "FE1") grows it to 16 and fills columns 14 to 16.
  // The column must be at least 1, since column - 1 is unsigned.
  Rec& at(std::size_t column, std::string_view text) {
    // The line only grows, and the gap is filled with blanks. Without this, replace would throw
    // for a column beyond the end of the line.
    if (line_.size() < column - 1 + text.size()) line_.resize(column - 1 + text.size(), ' ');
    line_.replace(column - 1, text.size(), text);
    return *this;
  }
  // Left implicit so that a Rec can stand directly in read's list and in a Case's record field.
  operator std::string() const { return line_; }

 private:
  std::string line_;
};

class JctReaderTest : public CheckRunTest {
 protected:
  // Feeds the lines in order to the same run without clearing the model, so later records build on
  // earlier ones, as atoms and their radii do.
  void read(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) RdJCT(run(), l);
  }
};

TEST_F(JctReaderTest, AtomLabelsCoordinatesAndOccupancies) {
  struct Case {
    std::string record;
    std::string labelEl, labelNum;
    float x, y, z, occ;
  };
  // The element is taken from columns 14 and 15 and the number from column 16 on, so "C  2" gives
  // "C" and " 2", while "H 1A" gives "1A". An occupancy that is missing or zero is expected as 1.
  const Case cases[] = {
      {Rec("G0001").at(14, "FE1").at(22, ".1234").at(30, ".25").at(38, ".5"), "Fe", "1", .1234f, .25f, .5f, 1},
      {Rec("G0001").at(14, "O ").at(22, "-.1").at(30, "0.2").at(38, "1.3"), "O", "", -.1f, .2f, 1.3f, 1},
      {Rec("G0001").at(14, "Si12a").at(22, ".1").at(54, ".5"), "Si", "12a", .1f, 0, 0, .5f},
      {Rec("G0001").at(14, "C  2").at(54, "0.000"), "C", " 2", 0, 0, 0, 1},   // leading blank of the number stays
      {Rec("G0001").at(14, "H 1A").at(22, ".0065").at(30, ".0967").at(38, "1.1121"), "H", "1A", .0065f, .0967f,
       1.1121f, 1},
      {Rec("G0001").at(14, "Na"), "Na", "", 0, 0, 0, 1},                  // a short line reads zeros
      {Rec("G0001").at(14, "KK1").at(22, ".5"), "Kk", "1", .5f, 0, 0, 1},
  };
  for (const Case& c : cases) {
    CleaMem(model());
    RdJCT(run(), c.record);
    expectOnlyAtom(c.record, c.labelEl, c.labelNum, {c.x, c.y, c.z}, c.occ);
    // A fatal assertion inside a helper leaves only that helper, so the loop has to stop here
    // itself.
    if (HasFatalFailure()) return;
  }
}

TEST_F(JctReaderTest, RecordWithoutElementIsDropped) {
  // The first record has a number but no element and the second ends before the label. Neither may
  // use up an atom number, hence iAsym 1 for the third.
  read({Rec("G0001").at(14, "  1").at(22, ".1"), Rec("G0001"), Rec("G0001").at(14, "O 2").at(22, ".3")});
  ASSERT_EQ(model().noAtomIn, 1);
  EXPECT_EQ(model().atom(1).label(), "O2");
  EXPECT_EQ(model().atom(1).iAsym, 1);
}

TEST_F(JctReaderTest, RadiiGoToTheLatestAtom) {
  // The radii are three characters wide and touch each other: columns 16 to 18 hold "1.2", 19 to
  // 21 ".85" (its last digit placed by the second call), 62 to 64 ".91" and 65 to 67 "1.4".
  const std::string radii = Rec("G0002").at(16, "1.2.8").at(21, "5").at(62, ".911.4");
  read({radii, Rec("G0001").at(14, "O 1"), Rec("G0001").at(14, "O 2"), radii});
  EXPECT_FLOAT_EQ(model().atom(1).radIn0, 0);  // the first radii came before any atom
  const Atom& a = model().atom(2);
  EXPECT_FLOAT_EQ(a.radIn0, 1.2f);
  EXPECT_FLOAT_EQ(a.radIn2, .85f);
  EXPECT_FLOAT_EQ(a.radIn34, .91f);
  EXPECT_FLOAT_EQ(a.radIn1, 1.4f);
}

TEST_F(JctReaderTest, SpaceGroupSymbolAndSettingWord) {
  struct Case {
    std::string number, symbol, key;
    std::string spaceGroup;
    int16 spaceGroupNo;
  };
  // The setting word depends on number and key together: C and N stay capital for 227, H and R
  // become small for 146 and 148, and a blank or "x" adds nothing.
  const Case cases[] = {
      {"14", "P 21/C", "c", "P21/c", 14},      // C counts only above 15
      {"227", "F D -3 M", "C", "Fd-3m C", 227},
      {"227", "FD-3M", "N", "Fd-3m N", 227},
      {"148", "R -3", "H", "R-3 h", 148},
      {"148", "R -3", "r", "R-3 r", 148},
      {"146", "R3", "h", "R3 h", 146},
      {"62", "P N M A", " ", "Pnma", 62},
      {"61", "P  B C A", "x", "P bca" /* of two blanks the second stays */, 61},
      {"15.9", "C 2/C", "C", "C2/c", 15},     // the whole part of the number
      {"", "P1", "", "P1", 0},
  };
  for (const Case& c : cases) {
    CleaMem(model());
    // The whole list is compared below, so lines left from the previous case would make this one
    // fail.
    form().listClear("List1");
    Rec r("E0110");
    r.at(14, c.number).at(24, c.symbol);
    // With an empty key the record ends before column 39, which tests the short line; a key of " "
    // is a blank really present there and is read back as one.
    if (!c.key.empty()) r.at(39, c.key);
    RdJCT(run(), std::string(r));
    EXPECT_EQ(model().spaceGroup, c.spaceGroup) << c.symbol;
    EXPECT_EQ(model().keySG, c.key) << c.symbol;  // the key character as read
    EXPECT_EQ(model().spaceGroupNo, c.spaceGroupNo) << c.symbol;
    EXPECT_EQ(list1(), (std::vector<std::string>{"Space Group read in = " + c.spaceGroup, "KeySG read in = " + c.key,
                                                 "Space Group Number read in = " + std::to_string(c.spaceGroupNo)}));
  }
}

TEST_F(JctReaderTest, HeaderRecordsCellAndDensities) {
  // The formula is spread over three records whose texts are joined in order. The unknown code and
  // the line too short to hold a code must pass without raising an error.
  read({Rec("A0111").at(14, "ACRC83").at(31, "ACTA CRYSTALLOGR. C"),
        Rec("B0111").at(14, "  Bis(trimethylsilyl)mercury  "),
        Rec("B0211").at(14, " Phase II "),
        Rec("C0111").at(15, "C12-H36-"),
        Rec("C0112").at(14, "Hg2-"),
        Rec("C0113").at(14, "Si4 "),
        Rec("D0110").at(14, "   14.9958   17.5356    9.0327     4    at 173 K"),
        Rec("D0130").at(14, "     90.00    100.50    120.25"),
        Rec("D0150").at(14, "    2.1").at(62, "      1.941"),
        Rec("D0210").at(14, "              2375.2"),
        Rec("E0121").at(14, " (x,y,z),"),
        Rec("E0122").at(14, "(-x,-y,-z) "),
        Rec("E0130").at(14, " H-M C c c a :2 "),
        Rec("X9999").at(14, "unknown"),
        "CR0000"});
  const CrystalModel& m = model();
  EXPECT_EQ(m.journalName, "ACTA CRYSTALLOGR. C");
  EXPECT_EQ(m.compoundName, "Bis(trimethylsilyl)mercury");
  EXPECT_EQ(m.phaseName, "Phase II");
  EXPECT_EQ(m.chemFormula, "C12-H36-Hg2-Si4");
  EXPECT_FLOAT_EQ(m.cellA, 14.9958f);
  EXPECT_FLOAT_EQ(m.cellB, 17.5356f);
  EXPECT_FLOAT_EQ(m.cellC, 9.0327f);
  EXPECT_FLOAT_EQ(m.zValue, 4);
  EXPECT_FLOAT_EQ(m.cellAlpha, 90);
  EXPECT_FLOAT_EQ(m.cellBeta, 100.5f);
  EXPECT_FLOAT_EQ(m.cellGamma, 120.25f);
  EXPECT_FLOAT_EQ(m.dmAuthor, 2.1f);
  EXPECT_FLOAT_EQ(m.dcAuthor, 1.941f);
  EXPECT_FLOAT_EQ(m.volAuth, 2375.2f);
  // Outer blanks of each card are dropped and the texts joined with nothing between them; the
  // comma comes from the end of the first card.
  EXPECT_EQ(m.equivCardText, "(x,y,z),(-x,-y,-z)");
  EXPECT_EQ(m.noEquivCards, 1);
  EXPECT_EQ(m.symComment, "H-M C c c a :2");
  // Lines appear in record order. The formula is listed as it stands after C0111 and again after
  // C0112, but not after C0113; the cell constants leave no line.
  EXPECT_EQ(list1(), (std::vector<std::string>{"JNL Name = ACTA CRYSTALLOGR. C", "Name = Bis(trimethylsilyl)mercury",
                                               "Phase = Phase II", "Chem. Formula = C12-H36-",
                                               "Chem. Formula = C12-H36-Hg2-", "Density(meas) = 2.1",
                                               "Density(Auth) = 1.941", "Cell Volume(Auth) = 2375.2"}));
  EXPECT_EQ(list2(), (std::vector<std::string>{"Comment on Symmetry: H-M C c c a :2"}));
  EXPECT_EQ(m.noErr, 0);
}

TEST_F(JctReaderTest, EmptyCardsAndCommentsLeaveNoTrace) {
  // Blank or missing text adds nothing to the model or List2, whereas a density record without
  // numbers still lists both densities, as 0.
  read({Rec("E0121").at(14, "   "), Rec("E0130"), Rec("D0150")});
  EXPECT_EQ(model().noEquivCards, 0);
  EXPECT_TRUE(list2().empty());
  EXPECT_EQ(list1(), (std::vector<std::string>{"Density(meas) = 0", "Density(Auth) = 0"}));
}

TEST_F(JctReaderTest, AtomListStopsAtItsBound) {
  const std::string atom = Rec("G0001").at(14, "O 1").at(22, ".1");
  // Runs five atoms past the bound, each followed by its radii record, so radii are also read
  // while atoms are being refused.
  for (int k = 0; k < kMaxAtoms + 5; ++k) {
    RdJCT(run(), atom);
    RdJCT(run(), std::string(Rec("G0002").at(16, k < kMaxAtoms ? "9.9" : "7.7")));  // radii of dropped atoms: 7.7
  }
  EXPECT_EQ(model().noAtomIn, kMaxAtoms);
  // Five atoms are refused, but the overflow is reported once.
  EXPECT_EQ(model().noErr, 1);
  EXPECT_EQ(model().errList.at(0), "Overflow: NoAtom > 2000");
  EXPECT_EQ(list2(), (std::vector<std::string>{"Overflow: NoAtom > 2000"}));
  // Would be 7.7 if the radii of a refused atom fell to the last accepted one.
  EXPECT_FLOAT_EQ(model().atom(kMaxAtoms).radIn0, 9.9f);
  EXPECT_EQ(model().atom(kMaxAtoms).iAsym, kMaxAtoms);
  EXPECT_TRUE(model().atom(kMaxAtoms + 1).labelEl.empty());  // the spare entry stays untouched
}

}  // namespace
}  // namespace lyrd::checkertest
