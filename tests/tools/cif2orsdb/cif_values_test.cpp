// The importer's value rules: CIF numbers with their uncertainties, fitted
// to their columns, and texts made plain ASCII and split over records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cif_values.h"

namespace lyrd::cif2orsdb {
namespace {

// For a case with `present` false, only that flag is compared, so its other fields carry no
// expectation.
struct NumberCase {
  const char* raw;
  bool present;
  const char* text;
  const char* esd;
  bool esdTooLarge;
};

TEST(CifNumbers, ValueAndUncertaintyTexts) {
  // The uncertainty counts units of the value's last written place: -0.1234(12) has four decimals,
  // so 12 becomes 0.0012. A fraction is divided out, to six decimals where it does not end (1/3
  // gives 0.333333), and an exponent is written out in full.
  const std::vector<NumberCase> cases = {
      {"5.4312(4)", true, "5.4312", "0.0004", false},
      {"16.49699(100)", true, "16.49699", "0.00100", false},
      {"-0.1234(12)", true, "-0.1234", "0.0012", false},
      {".104905(19)", true, ".104905", "0.000019", false},
      {"90.", true, "90.", "", false},
      {"90", true, "90", "", false},
      {"2375.2(3)", true, "2375.2", "0.3", false},
      {"120.5(15)", true, "120.5", "", true},  // 1.5: no "0.x" form holds it
      {"1234(12)", true, "1234", "12", false},
      {"1/3", true, "0.333333", "", false},
      {"1/2", true, "0.5", "", false},
      {"-1/4", true, "-0.25", "", false},
      {"3/8", true, "0.375", "", false},
      {"1600e+3", true, "1600000", "", false},
      {"1.5e-3", true, "0.0015", "", false},
      {"?", false, "", "", false},
      {".", false, "", "", false},
      {"abc", false, "", "", false},
      {"1.2(3", false, "", "", false},
  };
  for (const NumberCase& c : cases) {
    CifNumber n = parseCifNumber(c.raw);
    EXPECT_EQ(n.present, c.present) << c.raw;
    if (!c.present) continue;
    EXPECT_EQ(n.text, c.text) << c.raw;
    // Compared as text, so closing zeros count: (100) on five decimals must give 0.00100, not
    // 0.001.
    EXPECT_EQ(n.esd, c.esd) << c.raw;
    EXPECT_EQ(n.esdTooLarge, c.esdTooLarge) << c.raw;
  }
}

TEST(CifNumbers, FittingRoundsAndScalesTheUncertainty) {
  struct FitCase {
    const char* raw;
    // Counts characters, with sign and point: -0.12346 fills all 8.
    std::size_t width;
    bool ok, changed;
    const char* text;
    const char* esd;
  };
  // The uncertainty follows the value to its new last place: 0.12346(48) cut to four decimals
  // turns 0.00048 into 0.0005. One that would round to nothing stays at one unit: 0.0000008 at
  // five decimals becomes 0.00001. A whole part wider than the field cannot be fitted.
  const std::vector<FitCase> cases = {
      {"0.03546", 6, true, true, "0.0355", ""},
      {"0.0125", 6, true, false, "0.0125", ""},
      {"-0.1234567(8)", 8, true, true, "-0.12346", "0.00001"},
      {"0.1234565(80)", 8, true, true, "0.123456", "0.000008"},
      {"0.12346(48)", 6, true, true, "0.1235", "0.0005"},
      {"0.12345", 6, true, true, "0.1234", ""},  // half to even
      {"12345.678", 6, true, true, "12346", ""},
      {"123456789", 8, false, false, "123456789", ""},
  };
  for (const FitCase& c : cases) {
    CifNumber n = parseCifNumber(c.raw);
    bool changed = false;
    EXPECT_EQ(fitNumber(n, c.width, changed), c.ok) << c.raw;
    EXPECT_EQ(changed, c.changed) << c.raw;
    // Checked after a failure too: a number that does not fit must keep its text as it was.
    EXPECT_EQ(n.text, c.text) << c.raw;
    if (c.ok) {
      EXPECT_EQ(n.esd, c.esd) << c.raw;
      EXPECT_LE(n.text.size(), c.width) << c.raw;
    }
  }
}

TEST(CifTexts, MarkupAndLettersBecomeAscii) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Bour\\'ee, F.", "Bouree, F."},
      {"MoK\\a", "MoKalpha"},
      {"\\w scan", "omega scan"},
      {"Li~2~ S O~4~ (H~2~ O)", "Li2 S O4 (H2 O)"},
      {"Ploug-S&#x00F8;rensen", "Ploug-Sorensen"},
      {"B\xC3\xB6hmit", "Bohmit"},
      {"  two\n  lines\t here  ", "two lines here"},
      {"Zeitschrift f\\\"ur Kristallographie", "Zeitschrift fur Kristallographie"},
  };
  for (const auto& [in, out] : cases) {
    // Counts only characters that became '?'; a letter with a plain counterpart, as in Bohmit,
    // must leave it at 0.
    int replaced = 0;
    EXPECT_EQ(asciiText(in, replaced), out) << in;
    EXPECT_EQ(replaced, 0) << in;
  }
  int replaced = 0;
  // The three bytes form one UTF-8 character, hence one '?' and a count of 1. The literal is split
  // because 'b' is a hex digit and would be read into the \xAD escape.
  EXPECT_EQ(asciiText("a\xE4\xB8\xAD" "b", replaced), "a?b");
  EXPECT_EQ(replaced, 1);
}

TEST(CifTexts, SplitPiecesJoinBackAndStartWithTheirBlank) {
  std::string text = "Structure determination and refinement of acid strontium oxalate from X-ray and "
                     "neutron powder diffraction";
  // The first piece has its own limit, 40 here, and later ones share the second, 59.
  std::vector<std::string> pieces = splitText(text, 40, 59);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_LE(pieces[0].size(), 40u);
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      // The blank between two words goes to the head of the later piece, so joining the pieces
      // needs no separator.
      EXPECT_EQ(pieces[i][0], ' ');
      EXPECT_LE(pieces[i].size(), 59u);
    }
    joined += pieces[i];
  }
  EXPECT_EQ(joined, text);
  // A word longer than the piece is cut inside it.
  std::vector<std::string> hard = splitText(std::string(70, 'x'), 59, 59);
  // 70 characters make 59 and 11.
  ASSERT_EQ(hard.size(), 2u);
  EXPECT_EQ(hard[0].size(), 59u);
  EXPECT_EQ(splitText("short", 59, 59), std::vector<std::string>{"short"});
}

}  // namespace
}  // namespace lyrd::cif2orsdb
