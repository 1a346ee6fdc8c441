// CIF formulas in the database's formula language, and their pieces.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formula_text.h"

namespace lyrd::cif2orsdb {
namespace {

TEST(Formulas, SumAndMoietyInTheDatabaseLanguage) {
  // Blanks between elements become dashes, brackets stay, and an amount such as .34 gains its
  // leading zero.
  const std::vector<std::pair<const char*, const char*>> sums = {
      {"Al2 O3", "Al2-O3"},
      {"K4 Cu4 O Cl10", "K4-Cu4-O-Cl10"},
      {"Al.34 Ca.6 Fe.2 Mg.9 Na.1 O6 Si1.82", "Al0.34-Ca0.6-Fe0.2-Mg0.9-Na0.1-O6-Si1.82"},
      {"Ca5 (Si1.5 S1.5) O12 F", "Ca5-(Si1.5-S1.5)-O12-F"},
      {"Sr O7 C3 D3", "Sr-O7-C3-D3"},
      {"H N4", "H-N4"},  // the dash keeps NH4 from reading as Nh
  };
  for (const auto& [in, out] : sums) {
    FormulaText f = sumFormula(in);
    EXPECT_TRUE(f.ok) << in;
    EXPECT_EQ(f.text, out) << in;
  }
  FormulaText ca = sumFormula("Ca5 (Si1.5 S1.5) O12 F");
  // Amounts inside brackets are counted as well.
  EXPECT_DOUBLE_EQ(ca.amounts["Si"], 1.5);
  EXPECT_DOUBLE_EQ(ca.amounts["O"], 12);
  // An unknown element or a charge sign makes the whole formula fail.
  EXPECT_FALSE(sumFormula("Xx2 O").ok);
  EXPECT_FALSE(sumFormula("Al2 O3+").ok);

  FormulaText m = moietyFormula("C18 H21 Gd N3 O12 P3, 6(H2 O)");
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.text, "C18-H21-Gd-N3-O12-P3,6 H2-O");
  // The factor multiplies its moiety: H is 21 + 6 * 2 = 33 and O is 12 + 6 * 1 = 18.
  EXPECT_DOUBLE_EQ(m.amounts["H"], 33);
  EXPECT_DOUBLE_EQ(m.amounts["O"], 18);
  // Charges and nested groups with factors of their own are refused.
  EXPECT_FALSE(moietyFormula("2(C6 H14 N2 2+)").ok);
  EXPECT_FALSE(moietyFormula("[Hg(C3 H9 Si)2]2").ok);
}

TEST(Formulas, PiecesEndAfterADashOrComma) {
  std::string f = "Al0.34-Ca0.6-Fe0.2-Mg0.9-Na0.1-O6-Si1.82,5 H2-O,0.5 C2-H6-O";
  std::vector<std::string> pieces = splitFormula(f, 20, 20);
  std::string joined;
  for (const std::string& p : pieces) {
    EXPECT_LE(p.size(), 20u);
    // A closing blank would be lost once the record is trimmed, so "5 H2-O" must not be cut after
    // its number.
    EXPECT_NE(p.back(), ' ') << p;
    joined += p;
  }
  EXPECT_EQ(joined, f);
  // The last piece is exempt, as it ends where the formula ends.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
    EXPECT_TRUE(pieces[i].back() == '-' || pieces[i].back() == ',') << pieces[i];
}

}  // namespace
}  // namespace lyrd::cif2orsdb
