// Text conventions shared by both programs: trimming, the letter classes,
// reading numbers out of text and the rounding rules.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace lyrd {

inline constexpr std::string_view kUpperAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kLowerAlphabet = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kDigits = "0123456789";
inline constexpr std::string_view kDigitsAndPoint = "0123456789.";

// Letter classes: case changes by position in the two alphabets; no other
// character (accented letters of the code page included) changes case.
inline bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
inline bool isLetter(char c) { return isUpperLetter(c) || isLowerLetter(c); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isDigitOrPoint(char c) { return isDigit(c) || c == '.'; }
inline char toLowerLetter(char c) { return isUpperLetter(c) ? static_cast<char>(c + ('a' - 'A')) : c; }
inline char toUpperLetter(char c) { return isLowerLetter(c) ? static_cast<char>(c - ('a' - 'A')) : c; }
std::string toLowerLetters(std::string_view s);
std::string toUpperLetters(std::string_view s);

// Removes the space character (only) at both ends.
std::string trim(std::string_view s);
std::string_view trimView(std::string_view s);
// Removes trailing spaces only.
std::string trimRight(std::string_view s);
// The text with every blank (the space character) taken out.
inline std::string withoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// A text that is empty or a single blank counts as "blank" in the reports.
inline bool isBlankText(std::string_view s) { return s.empty() || s == " "; }

// Characters from 1-based column `first` to `last` inclusive; columns past the
// end of the text read as nothing (callers that want blanks pad first).
std::string_view columns(std::string_view line, std::size_t first, std::size_t last);
// Characters from 1-based column `first` to the end of the text.
std::string_view columnsFrom(std::string_view line, std::size_t first);
// One character at a 1-based column, a blank past the end.
char columnChar(std::string_view line, std::size_t column);

// Lenient leading-number reading: leading blanks are skipped, then the longest
// prefix that forms a decimal number (sign, digits, point and digits, and an
// exponent E/e/D/d with optional sign when digits follow it) is read. Text
// without such a prefix reads 0, so "5.4312(4)" reads 5.4312 and "?" reads 0.
double leadingNumber(std::string_view s);
// The same, telling how many characters the number used (0 when none).
double leadingNumber(std::string_view s, std::size_t& used);

// Conversion to a whole number rounds half to even (2.5 gives 2, 3.5 gives 4).
long long roundHalfEven(double v);
// Taking the whole part floors (-1.5 gives -2).
long long wholePart(double v);
// 10 to the power n, as std::pow(10.0, n) gives it.
inline double powerOfTen(int n) {
  // 10^0 to 10^22 are exact doubles, the values pow gives for them; a table
  // spares the call where numbers are rounded per contact.
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n <= 22) return kExact[n];
  return std::pow(10.0, n);
}
// Rounds to n decimals, half to even. Inline: the contact stages round
// every neighbour's distance.
inline double roundDecimals(double v, int n) {
  if (!std::isfinite(v)) return v;
  const double scale = powerOfTen(n);
  const double scaled = v * scale;
  if (std::fabs(scaled) >= 9e15) return v;
  return std::nearbyint(scaled) / scale;
}
// Clamps a whole number into the 16-bit signed range.
std::int16_t clampToInt16(long long v);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);
bool contains(std::string_view s, char c);

}  // namespace lyrd
