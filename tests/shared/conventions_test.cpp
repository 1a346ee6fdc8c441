/*
 * Pins the small conventions that the rest of the program's output rests on: reading a number from
 * the front of a text, rounding, cutting columns, writing numbers and laying out report lines.
 * Most cases are tables of input and expected result, so a changed rule shows up as a changed
 * character. The number texts are checked twice, first against hand-written strings and then
 * against the digits that printf gives for a large set of floats. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "shared/conventions/number_text.h"
#include "shared/conventions/report_line.h"
#include "shared/conventions/text.h"

namespace lyrd {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

TEST(LeadingNumber, ReadsThePrefixThatFormsANumber) {
  // Text that does not begin with a number gives 0 rather than an error. An exponent counts only
  // when digits follow it, so "1.5E" and "1E+" fall back to the mantissa, and D serves as an
  // exponent letter: "1.0D2" is 100.
  const std::vector<NumberCase> cases = {
      {"5.4312(4)", 5.4312}, {"?", 0},        {"", 0},         {"   12", 12},   {"-0.25x", -0.25},
      {".5", 0.5},           {"+3", 3},       {"1.5E3", 1500}, {"1.5E", 1.5},   {"2e-2)", 0.02},
      {"1.0D2", 100},        {"abc", 0},      {"-", 0},        {".", 0},        {"7.", 7},
      {" 4 5", 4},           {"1.2.3", 1.2},  {"1E+", 1},      {"-.125", -0.125},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}

TEST(Rounding, HalfToEvenAndFloor) {
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.6 is no tie and simply
  // goes to the nearest.
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(2.6), 3);
  // This is a floor, not a truncation: -1.5 goes down to -2, where a cast to int would give -1.
  EXPECT_EQ(wholePart(-1.5), -2);
  EXPECT_EQ(wholePart(14.9), 14);
  // Both inputs are exact in binary, so the scaled values 12.5 and 37.5 are true ties and go to 12
  // and 38.
  EXPECT_DOUBLE_EQ(roundDecimals(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(roundDecimals(0.375, 2), 0.38);
  EXPECT_EQ(clampToInt16(40000), 32767);
  EXPECT_EQ(clampToInt16(-40000), -32768);
}

TEST(Rounding, PowersOfTenAreThoseOfPow) {
  // The table must give exactly what std::pow gave before it, so that every
  // rounded figure stays as it was.
  for (int n = -30; n <= 30; ++n) EXPECT_EQ(powerOfTen(n), std::pow(10.0, n)) << n;
  // The float is widened to double before scaling; multiplying in float could round the product
  // first and give another third decimal.
  EXPECT_EQ(roundDecimals(2.4995f, 3), std::nearbyint(static_cast<double>(2.4995f) * 1000.0) / 1000.0);
}

TEST(Texts, TrimAndLetterClasses) {
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("\ta\t"), "\ta\t");  // only the space character is trimmed
  EXPECT_EQ(toLowerLetters("CL-Fe\xC4"), "cl-fe\xC4");  // no other character changes case
  EXPECT_EQ(toUpperLetters("abz09"), "ABZ09");
  // Columns count from 1 and both ends are included, so 9 to 13 are the five characters after the
  // eight of "CR903235". A short text gives what it has, down to an empty string, and a single
  // missing column reads as a space.
  EXPECT_EQ(columns("CR903235A0111", 9, 13), "A0111");
  EXPECT_EQ(columns("short", 9, 13), "");
  EXPECT_EQ(columns("0123456789", 9, 13), "89");
  EXPECT_EQ(columnChar("abc", 5), ' ');
}

// One value in its three written forms. The plain form keeps the zero before the point; the other
// two drop it and put a space where a minus would stand, and the report form also ends with a
// space.
struct TextCase {
  float value;
  const char* plain;
  const char* report;
  const char* signedText;
};

TEST(NumberText, TheThreeForms) {
  // Seven significant digits are kept. 9999999 still fits as plain digits, while 1e7 needs an
  // eighth and changes to the exponent form; on the small side 0.0001 stays decimal.
  const std::vector<TextCase> cases = {
      {0.5f, "0.5", " .5 ", " .5"},
      {-0.5f, "-0.5", "-.5 ", "-.5"},
      {4.0f, "4", " 4 ", " 4"},
      {12.0f, "12", " 12 ", " 12"},
      {0.0f, "0", " 0 ", " 0"},
      {0.77f, "0.77", " .77 ", " .77"},
      {0.95f, "0.95", " .95 ", " .95"},
      {1.234568f, "1.234568", " 1.234568 ", " 1.234568"},
      {static_cast<float>(3.14159 * 3.14159), "9.869588", " 9.869588 ", " 9.869588"},
      {-123.25f, "-123.25", "-123.25 ", "-123.25"},
      {1e7f, "1E+07", " 1E+07 ", " 1E+07"},
      {1.5e-5f, "1.5E-05", " 1.5E-05 ", " 1.5E-05"},
      {0.0001f, "0.0001", " .0001 ", " .0001"},
      {9999999.0f, "9999999", " 9999999 ", " 9999999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plainNumberText(c.value), c.plain) << c.plain;
    EXPECT_EQ(reportNumberText(c.value), c.report) << c.plain;
    EXPECT_EQ(signedNumberText(c.value), c.signedText) << c.plain;
  }
}

TEST(NumberText, FixedDecimals) {
  EXPECT_EQ(fixedDecimalsText(1.0 / 8.0 / 9.869588, 4), "0.0127");
  EXPECT_EQ(fixedDecimalsText(0.0, 4), "0.0000");
  // A negative value that rounds to zero loses its sign, so no "-0.0000" appears.
  EXPECT_EQ(fixedDecimalsText(-0.00001, 4), "0.0000");
  EXPECT_EQ(fixedDecimalsText(12.34567, 2), "12.35");
}

// The number texts are written without printf; they must be the digits that
// "%.7g" (and "%.*f" past the direct path) gives: every float near the ties
// of 7 digits, across the whole range, and a random sweep of bit patterns.
namespace {
// The reference answer: printf supplies the digits of the absolute value, then the exponent is
// rewritten with a capital E and the sign is put in front. Zero of either sign leaves early as
// "0", so -0.0f gets no minus.
std::string printfPlain(float v) {
  double d = std::fabs(static_cast<double>(v));
  if (d == 0.0 || !std::isfinite(d)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", d);
  std::string s = buf;
  std::size_t e = s.find('e');
  if (e != std::string::npos) {
    int exponent = std::atoi(s.c_str() + e + 1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    s = s.substr(0, e) + ebuf;
  }
  return std::signbit(v) && s != "0" ? "-" + s : s;
}
}  // namespace

TEST(NumberText, PlainTextIsTheDigitsOfPrintf) {
  std::vector<float> values = {0.5f, 4.0f, 1.2345675f, 1.2345685f, 9999999.5f, 1e7f, 0.0001f, 0.00009999999f,
                               1e-45f, 3.4028235e38f, -2.5e10f, 123456.75f, 0.012665f, 8.5f, -0.0f};
  // For each decade this takes five starting values and the three floats just above each, which
  // lands on both sides of the points where the seventh digit changes.
  for (int e = -45; e <= 38; ++e)
    for (double m : {1.0, 1.0000005, 9.9999995, 5.0, 2.5})
      for (float f = static_cast<float>(m * std::pow(10.0, e)), k = 0; k < 4; ++k, f = std::nextafter(f, INFINITY))
        values.push_back(f);
  // The fixed seed gives the same bit patterns in each run, so a failure can be repeated.
  std::mt19937 bits(23);
  for (int i = 0; i < 200000; ++i) {
    auto b = static_cast<std::uint32_t>(bits());
    float f;
    // Copying the bytes turns the random integer into a float with exactly those bits, so tiny,
    // huge and negative values all turn up; infinities and NaNs are skipped below.
    std::memcpy(&f, &b, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }
  // An assertion that stops at the first mismatch keeps a broken digit rule from printing many
  // thousands of failures.
  for (float v : values) ASSERT_EQ(plainNumberText(v), printfPlain(v)) << static_cast<double>(v);
}

TEST(NumberText, FixedDecimalsPastTheDirectPathAreTheDigitsOfPrintf) {
  for (double v : {1e15, -2.5e16, 1.25e20, 9.75e17})
    for (int n : {0, 1, 4}) {
      // Large enough for the longest double that "%.*f" can write with four decimals: 309 digits
      // before the point, plus sign and point.
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.*f", n, roundDecimals(v, n));
      EXPECT_EQ(fixedDecimalsText(v, n), buf) << v << " " << n;
    }
}

TEST(NumberText, FixedDecimalsRoundExactHalvesToEven) {
  // Values that lie exactly half-way between two texts (all are binary
  // fractions, so no representation error decides for them).
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.125, 2, "0.12"},         {0.375, 2, "0.38"},   {0.625, 2, "0.62"},  {0.875, 2, "0.88"},
      {-0.125, 2, "-0.12"},       {-0.375, 2, "-0.38"}, {2.5, 0, "2"},       {3.5, 0, "4"},
      {0.5, 0, "0"},              {-0.5, 0, "0"},       {-2.5, 0, "-2"},     {1.0625, 3, "1.062"},
      {1.1875, 3, "1.188"},       {0.03125, 4, "0.0312"}, {0.09375, 4, "0.0938"}, {12.5, 0, "12"},
      {0.00390625, 7, "0.0039062"}, {1048576.5, 0, "1048576"}, {0.1015625, 6, "0.101562"},
  };
  // For example 0.00390625 with 7 decimals scales to 39062.5, a tie that goes to the even 39062.
  // With no decimals -0.5 goes to zero and is written without a sign.
  for (const Case& c : cases) EXPECT_EQ(fixedDecimalsText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(ReportLine, ColumnsWrapAndZones) {
  // The label fills columns 1 to 10, so one space brings "Fe1" to column 12; it ends in column 14,
  // and three more spaces bring "O2" to column 18.
  EXPECT_EQ(ReportLine().text("    Short:").at(12, "Fe1").at(18, "O2").lines(),
            (std::vector<std::string>{"    Short: Fe1   O2"}));
  // An item placed at a column the line has passed starts a new line there.
  EXPECT_EQ(ReportLine().text("0123456789ABCDEF").at(12, "x").lines(),
            (std::vector<std::string>{"0123456789ABCDEF", "           x"}));
  // Exactly at the column: no new line.
  EXPECT_EQ(ReportLine().text("12345").at(6, "x").lines(), (std::vector<std::string>{"12345x"}));
  // Zones start at columns 1, 15, 29, ...
  EXPECT_EQ(ReportLine().text("a").zone().text("b").zone().text("c").lines(),
            (std::vector<std::string>{"a             b             c"}));
  EXPECT_EQ(ReportLine().zone().text("b").lines(), (std::vector<std::string>{"              b"}));
  // Fourteen characters leave the line at column 15, itself the start of a zone. The zone step
  // still moves on, to column 29, so 14 spaces are written.
  EXPECT_EQ(ReportLine().text("12345678901234").zone().text("b").lines(),
            (std::vector<std::string>{"12345678901234              b"}));
}

}  // namespace
}  // namespace lyrd
