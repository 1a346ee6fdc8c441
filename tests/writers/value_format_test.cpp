// The value texts: uncertainties joined, case, widths, the CIF atom line.
#include <gtest/gtest.h>

#include "decoding/entry_test_support.h"
#include "query/writers/value_format.h"

namespace lyrd::entrytest {
namespace {

// SigW changes both of its arguments, so a case holds the two inputs and what each must be
// afterwards.
struct SigWCase {
  std::string txt, stx;
  std::string result, stxAfter;
};

TEST(SigW, JoinsTheUncertaintyInParentheses) {
  // The shorter of the two is filled with zeros to the same number of decimals: 5.43 with 0.0012
  // becomes 5.4300(12), and 12.345 with 0.01 becomes 12.345(10), leaving 0.010 behind. A zero
  // uncertainty is filled too but adds no parentheses. A value without a point leaves both texts
  // as they were.
  const std::vector<SigWCase> cases = {
      {"5.4321", "0.0002", "5.4321(2)", "0.0002"},
      {"5.43", "0.0012", "5.4300(12)", "0.0012"},
      {"12.345", "0.01", "12.345(10)", "0.010"},
      {"90.", "0.1", "90.0(1)", "0.1"},
      {"5.432", ".002", "5.432(2)", ".002"},
      // An uncertainty of 1 or more, or without its leading zero, keeps all
      // its digits.
      {"1.23", ".12", "1.23(12)", ".12"},
      {"90.0", "1.5", "90.0(15)", "1.5"},
      {"107.45", "12.05", "107.45(1205)", "12.05"},
      {"90.", "1.", "90.(1)", "1."},
      {"5.4321", "0.000", "5.4321", "0.0000"},
      {"5.4", "0.", "5.4", "0.0"},
      {"90", "0.1", "90", "0.1"},
      {"0.25", "0.0005", "0.2500(5)", "0.0005"},
  };
  for (const SigWCase& c : cases) {
    RecordingSink sink;
    // Both texts are changed in place, so the case itself is copied and stays intact for the
    // messages.
    std::string txt = c.txt, stx = c.stx;
    SigW(txt, stx, sink);
    EXPECT_EQ(txt, c.result) << c.txt << " with " << c.stx;
    EXPECT_EQ(stx, c.stxAfter) << c.txt << " with " << c.stx;
    EXPECT_TRUE(sink.list.empty());
  }
}

TEST(SigW, UncertaintyWithoutPointIsReported) {
  StructureEntry e;
  e.accessionNumber = "CR903235";
  RecordingSink sink;
  // The report names the entry by its accession number, so the sink must point to the entry before
  // SigW is called.
  sink.entry = &e;
  std::string txt = "5.4321", stx = "2";
  SigW(txt, stx, sink);
  // After the report both texts are left as they came; nothing is joined to the value.
  EXPECT_EQ(txt, "5.4321");
  EXPECT_EQ(stx, "2");
  ASSERT_EQ(sink.list.size(), 1u);
  EXPECT_EQ(sink.list[0], "SbErr at ACSS= SigW: Error in Stx 2 CR903235");
  // A value without a point is not looked at: no report.
  RecordingSink quiet;
  std::string whole = "90", bad = "2";
  SigW(whole, bad, quiet);
  EXPECT_TRUE(quiet.list.empty());
}

TEST(WSIGMA, JoinsCellCoordinatesAndThermalParameters) {
  StructureEntry e;
  e.cellA = "5.43";
  e.cellASigma = "0.0012";
  // No point in the value, so the uncertainty 0.1 is not joined and "90" stays.
  e.cellB = "90";
  e.cellBSigma = "0.1";
  e.cellC = "7.1";
  e.cellCSigma = " ";  // a single blank counts as no uncertainty
  e.cellAlpha = "90.";
  e.cellBeta = "107.45";
  e.cellBetaSigma = "0.02";
  e.cellGamma = "120.0";
  e.cellGammaSigma = "1.5";
  // Atoms are numbered from 1, and atomCount is the number of the last one; element 0 of the
  // arrays is not used here.
  e.atomCount = 2;
  e.atomXyz[1] = {"  0.1234", " -0.1234", "    0.25"};
  e.atomXyzSigma[1] = {"  0.0005", "  0.0012", "  0.0003"};
  e.atomXyz[2] = {"    0.75", "  0.2500", "       1"};
  e.atomXyzSigma[2] = {"  0.0002", "  0.0001", "  0.0001"};
  e.atomB[1] = "0.0127";
  e.atomBSigma[1] = "0.0004";
  e.atomB[2] = " 0.012";
  // An uncertainty made of blanks counts as none, so this value must come out unchanged.
  e.atomBSigma[2] = "       ";
  RecordingSink sink;
  WSIGMA(e, sink);
  EXPECT_EQ(e.cellA, "5.4300(12)");
  EXPECT_EQ(e.cellB, "90");
  EXPECT_EQ(e.cellC, "7.1");
  EXPECT_EQ(e.cellAlpha, "90.");
  EXPECT_EQ(e.cellBeta, "107.45(2)");
  EXPECT_EQ(e.cellGamma, "120.0(15)");
  // A joined coordinate keeps one place in front for the sign: two leading blanks shrink to one,
  // and in the next line the minus takes that place.
  EXPECT_EQ(e.atomXyz[1][0], " 0.1234(5)");
  EXPECT_EQ(e.atomXyz[1][1], "-0.1234(12)");
  EXPECT_EQ(e.atomXyz[1][2], "    0.25");      // a special value keeps its text
  EXPECT_EQ(e.atomXyz[2][0], " 0.7500(2)");    // 0.75 is not special
  EXPECT_EQ(e.atomXyz[2][1], " 0.2500(1)");    // nor is 0.2500
  EXPECT_EQ(e.atomXyz[2][2], " 1");            // no point: a leading blank only
  // Thermal parameters get no such place in front: "0.0127" starts with its digit before and
  // after.
  EXPECT_EQ(e.atomB[1], "0.0127(4)");
  EXPECT_EQ(e.atomB[2], " 0.012");
  EXPECT_TRUE(sink.list.empty());
}

TEST(WSIGMA, EverySpecialCoordinateKeepsItsText) {
  StructureEntry e;
  // Special values are recognised by their text, not their number: "0.25" is on the list, while
  // "0.2500" and "0.75" are joined like any other, as the test above shows.
  const std::vector<std::string> special = {"0.", "0.5", "0.25", "0.125", "0.375", "0.625", "0.875"};
  e.atomCount = static_cast<std::int16_t>(special.size());
  for (int i = 1; i <= e.atomCount; ++i) {
    std::string v = special[static_cast<std::size_t>(i - 1)];
    // The special value is right-justified in 8 characters. The ordinary values in y and z show
    // that the exemption covers one coordinate, not the whole atom.
    e.atomXyz[i] = {std::string(8 - v.size(), ' ') + v, "  0.1", "-0.5"};
    e.atomXyzSigma[i] = {"  0.0001", "  0.01", "0.1"};
  }
  RecordingSink sink;
  WSIGMA(e, sink);
  for (int i = 1; i <= e.atomCount; ++i) {
    std::string v = special[static_cast<std::size_t>(i - 1)];
    // The leading blanks must survive too, so the expected text is padded the same way.
    EXPECT_EQ(e.atomXyz[i][0], std::string(8 - v.size(), ' ') + v);
    EXPECT_EQ(e.atomXyz[i][1], " 0.10(1)");
    EXPECT_EQ(e.atomXyz[i][2], "-0.5(1)");  // -0.5 is not in the list
  }
}

TEST(WSIGMA, AtomsPastTheLimitAreNotTouched) {
  StructureEntry e;
  // The count may run past the stored atoms, so WSIGMA has to stop at 599 by itself. Atom 599 is
  // still joined, which shows that the limit is inclusive.
  e.atomCount = 700;  // counted past 599
  e.atomXyz[599] = {"  0.1", "  0.2", "  0.3"};
  e.atomXyzSigma[599] = {"  0.1", "  0.1", "  0.1"};
  RecordingSink sink;
  WSIGMA(e, sink);
  EXPECT_EQ(e.atomXyz[599][0], " 0.1(1)");
}

struct TextCase {
  // The four routines share this form and change their text in place, so one loop can run them
  // all; the name serves the failure message.
  void (*routine)(std::string&);
  const char* name;
  std::string before, after;
};

TEST(ValueText, SmLtDelZeroCordLenBisoLen) {
  // SmLt leaves the first character alone, so " NACL" loses all its capitals. CordLen fills to 12
  // from four characters on, adds 8 blanks to shorter texts and does not cut longer ones. BisoLen
  // appends 10 blanks and cuts to 11, so 9 characters gain 2.
  const std::vector<TextCase> cases = {
      {SmLt, "SmLt", "CRYSTAL STRUCTURE OF NACL", "Crystal structure of nacl"},
      {SmLt, "SmLt", " NACL", " nacl"},
      {SmLt, "SmLt", "crystal STRUCTURE", "crystal structure"},
      {SmLt, "SmLt", "\xC4\xD6 AB", "\xC4\xD6 ab"},  // only A to Z change
      {SmLt, "SmLt", "", ""},
      {DelZero, "DelZero", " 0.1234(5)", " .1234(5)"},
      {DelZero, "DelZero", "-0.1234(12)", "-.1234(12)"},
      {DelZero, "DelZero", "  0.2500", " .2500"},
      {DelZero, "DelZero", "1.0000", " .0000"},
      {DelZero, "DelZero", "    0.25", " .25"},
      {DelZero, "DelZero", "   12.50", " .50"},  // the integer digits go whatever they are
      {DelZero, "DelZero", "    0.  ", " .0 "},  // a zero part keeps a digit after the point
      {DelZero, "DelZero", "      0.", " .0"},   // the point alone gets one
      {DelZero, "DelZero", "-0.", "-.0"},
      {DelZero, "DelZero", "   -0.5", "-.5"},  // an untrimmed negative value keeps its sign
      {DelZero, "DelZero", " -0.1234", "-.1234"},
      {DelZero, "DelZero", " 1", " 1"},
      {DelZero, "DelZero", "", ""},
      {CordLen, "CordLen", " .1234(5)", " .1234(5)   "},
      {CordLen, "CordLen", " .25", " .25        "},
      {CordLen, "CordLen", "ab", "ab        "},  // 1 to 3 characters end up 9 to 11 long
      {CordLen, "CordLen", "", "        "},
      {CordLen, "CordLen", "-.12345(123)", "-.12345(123)"},
      {CordLen, "CordLen", "-.123456(1234)", "-.123456(1234)"},
      {BisoLen, "BisoLen", "0.0127(4)", "0.0127(4)  "},
      {BisoLen, "BisoLen", "1.234567890123", "1.234567890"},
      {BisoLen, "BisoLen", "x", "x          "},
      {BisoLen, "BisoLen", "", "          "},  // 10 blanks appended, nothing to cut
  };
  for (const TextCase& c : cases) {
    std::string t = c.before;
    c.routine(t);
    EXPECT_EQ(t, c.after) << c.name << " '" << c.before << "'";
  }
}

// Atom i of an entry set up as the decoder and WSIGMA would leave it.
void setAtom(StructureEntry& e, int i, std::string label, std::string number, Xyz xyz, std::string b,
             std::string occupancy, std::string multiplicity, std::string wyckoff) {
  // The count only grows, so atoms can be set in any order without losing a later one.
  if (e.atomCount < i) e.atomCount = static_cast<std::int16_t>(i);
  e.atomLabels[i] = std::move(label);
  e.atomNumbers[i] = std::move(number);
  e.atomXyz[i] = std::move(xyz);
  e.atomB[i] = std::move(b);
  e.atomOccupancy[i] = std::move(occupancy);
  e.atomMultiplicity[i] = std::move(multiplicity);
  e.atomWyckoff[i] = std::move(wyckoff);
}

TEST(SbAtmCF, BuildsTheAtomSiteLine) {
  StructureEntry e;
  setAtom(e, 1, "Na1   ", "1", {"    0.25", "    0.25", "    0.25"}, "0.0127(4)", "        ", "  8", "c");
  std::string WW;
  // The conversion changes the atom's texts in the entry as well as building the line, so whoever
  // needs the decoded forms must read them before this call.
  SbAtmCF(e, 1, WW);
  const std::string x = std::string(" ") + " .25" + std::string(8, ' ');
  // One blank separates the columns. The blank occupancy is written as full, " 1.     ", not as a
  // question mark.
  EXPECT_EQ(WW, "Na1  " + x + x + x + " 0.0127(4)  " + "  1.     " + "   8" + " c");
  // The atom's texts are left in their CIF form.
  EXPECT_EQ(e.atomXyz[1][0], " .25        ");
  EXPECT_EQ(e.atomB[1], "0.0127(4)  ");
  EXPECT_EQ(e.atomOccupancy[1], " 1.     ");
}

TEST(SbAtmCF, MissingValuesBecomeQuestionMarks) {
  struct Case {
    std::string b, occupancy, multiplicity, wyckoff;
    std::string bOut, occupancyOut, multiplicityOut, wyckoffOut;
  };
  // Blank, empty and zero count as missing: B, multiplicity and Wyckoff letter become "?",
  // occupancy becomes 1. Negative values are not missing and pass through, as the last case shows.
  const std::vector<Case> cases = {
      {"      ", "   0.000", "   ", " ", " ?         ", " 1.     ", "?  ", "?"},
      {"0.0000", "", "  0", "", " ?         ", " 1.     ", "?  ", "?"},
      {" 0.012", "   0.500", "  4", "e", " 0.012     ", "   0.500", "  4", "e"},
      {"-0.001", "   -1.00", "-2 ", "ab", "-0.001     ", "   -1.00", "-2 ", "ab"},
  };
  for (const Case& c : cases) {
    StructureEntry e;
    setAtom(e, 1, "O1    ", "1", {"  0.1000", " 0.2000(3)", "-0.3000(12)"}, c.b, c.occupancy, c.multiplicity,
            c.wyckoff);
    std::string WW;
    SbAtmCF(e, 1, WW);
    const std::string expected = std::string("O1   ") + " " + " .1000      " + " " + " .2000(3)   " + " " +
                                 "-.3000(12)  " + " " + c.bOut + " " + c.occupancyOut + " " + c.multiplicityOut +
                                 " " + c.wyckoffOut;
    EXPECT_EQ(WW, expected) << "'" << c.b << "'";
    // The replacements are stored in the entry too, with the same padding as in the line.
    EXPECT_EQ(e.atomB[1], c.bOut);
    EXPECT_EQ(e.atomOccupancy[1], c.occupancyOut);
    EXPECT_EQ(e.atomMultiplicity[1], c.multiplicityOut);
    EXPECT_EQ(e.atomWyckoff[1], c.wyckoffOut);
  }
}

TEST(SbAtmCF, LabelCutOrPaddedToFive) {
  StructureEntry e;
  setAtom(e, 1, "Si123 ", "123", {"0.1", "0.2", "0.3"}, "0.01", "1.0", "1", "a");
  setAtom(e, 2, "Cl12  ", "12", {"0.1", "0.2", "0.3"}, "0.01", "1.0", "1", "a");
  std::string WW;
  SbAtmCF(e, 1, WW);
  EXPECT_EQ(WW.substr(0, 6), "Si123 ");
  // The same WW is passed again without clearing, so this also shows that a call replaces the old
  // line instead of adding to it.
  SbAtmCF(e, 2, WW);
  EXPECT_EQ(WW.substr(0, 6), "Cl12  ");
}

TEST(SbAtmCF, EveryValueIsOneCifToken) {
  // Blank coordinates (an empty "*" site), a blank label and values that
  // CIF would read otherwise: each stays one value of the row.
  StructureEntry e;
  // A blank inside "0.1 2" would split it into two values and an unquoted "#" would start a CIF
  // comment, so both are put in quotes. Blank label and coordinates become "?", since a missing
  // value would shift the rest of the row.
  setAtom(e, 1, "      ", "", {"        ", "", "0.1 2"}, "0.01", "1.0", "1", "#");
  std::string WW;
  SbAtmCF(e, 1, WW);
  // The two missing coordinates differ in width: eight blanks end up 12 wide, the empty text 8.
  // The zero before the point is gone inside the quotes as well.
  const std::string expected = std::string("?    ") + " " + "?           " + " " + "?       " + " " + "'.1 2'" + " " +
                               "0.01       " + " " + "1.0" + " " + "1" + " " + "'#'";
  EXPECT_EQ(WW, expected);
}

}  // namespace
}  // namespace lyrd::entrytest
