/*
 * Cuts fields out of fixed-column lines and turns their text into numbers. Columns count from 1,
 * and a position outside the line gives an empty view or a blank instead of an error. The
 * view-returning functions copy nothing, so their results last only as long as the caller's
 * characters. The conversions to integers saturate at the limits of the result type.
 */
#include "shared/conventions/text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace lyrd {

std::string toLowerLetters(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = toLowerLetter(c);
  return out;
}

std::string toUpperLetters(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = toUpperLetter(c);
  return out;
}

// Strips blanks only; tabs and other white space stay. A text of blanks alone gives an empty view,
// because the second loop stops at b.
std::string_view trimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

std::string trimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (first < 1 || last < first || first > line.size()) return {};
  // A last column past the end of the line is harmless, since substr cuts the length to what is
  // there.
  std::size_t len = last - first + 1;
  return line.substr(first - 1, len);
}

std::string_view columnsFrom(std::string_view line, std::size_t first) {
  if (first < 1 || first > line.size()) return {};
  return line.substr(first - 1);
}

char columnChar(std::string_view line, std::size_t column) {
  if (column < 1 || column > line.size()) return ' ';
  return line[column - 1];
}

// Reads the number at the start of s and sets used to the characters consumed, or to 0 when there
// is no digit. For " -1.25x", whole is 125 and decimals 2, so the result is -1.25 and used is 6.
double leadingNumber(std::string_view s, std::size_t& used) {
  used = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const std::size_t start = i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // The digits as a whole number, and how many of them follow the point.
  std::uint64_t whole = 0;
  std::size_t digits = 0, decimals = 0;
  while (i < s.size() && isDigit(s[i])) {
    // Nineteen digits still fit in 64 bits. Later ones are only counted, which sends the text to
    // strtod below.
    if (digits < 19) whole = whole * 10 + static_cast<std::uint64_t>(s[i] - '0');
    ++i;
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      if (digits < 19) whole = whole * 10 + static_cast<std::uint64_t>(s[i] - '0');
      ++i;
      ++digits;
      ++decimals;
    }
  }
  if (digits == 0) return 0.0;
  const std::size_t mantissaEnd = i;
  std::size_t exponentEnd = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) { ++j; ++expDigits; }
    // A letter without digits after it is no exponent: "12E" reads as 12 and leaves the E
    // unconsumed.
    if (expDigits > 0) exponentEnd = j;
  }
  used = exponentEnd;  // leading blanks included
  if (exponentEnd == mantissaEnd && digits <= 15) {
    // At most 15 digits make a whole number below 2^53 and at most 15
    // decimals a power of ten that doubles hold exactly: one division,
    // rounded as IEEE rounds it, gives the value strtod would read.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double v = static_cast<double>(whole) / kPowersOfTen[decimals];
    return negative ? -v : v;
  }
  // The copy gives strtod the terminating null that a view lacks, and writes the exponent letter
  // as e, because strtod does not know D: "1.5D+03" becomes "1.5e+03".
  std::string buf(s.substr(start, mantissaEnd - start));
  if (exponentEnd > mantissaEnd) {
    buf += 'e';
    buf.append(s.substr(mantissaEnd + 1, exponentEnd - mantissaEnd - 1));
  }
  double v = std::strtod(buf.c_str(), nullptr);
  // An overflowing exponent gives the largest finite double with its sign, so callers never
  // receive an infinity.
  if (!std::isfinite(v)) v = v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  return v;
}

double leadingNumber(std::string_view s) {
  std::size_t used = 0;
  return leadingNumber(s, used);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long long roundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  // The bound lies just under 2^63, about 9.223e18; casting a double beyond the range of long long
  // is undefined.
  if (v >= 9.2e18) return std::numeric_limits<long long>::max();
  if (v <= -9.2e18) return std::numeric_limits<long long>::min();
  // rint uses the current rounding mode, which is round-to-nearest-even.
  return static_cast<long long>(std::nearbyint(v));
}

// Rounds down, not toward zero: -1.5 gives -2.
long long wholePart(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<long long>::max();
  if (v <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(std::floor(v));
}

std::int16_t clampToInt16(long long v) {
  if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(v);
}

// substr shortens to what s holds, so a prefix longer than s compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

}  // namespace lyrd
