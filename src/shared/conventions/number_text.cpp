#include "shared/conventions/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "shared/conventions/text.h"

namespace lyrd {

namespace {

// The digits of |v| in plain form, without sign: 7 significant digits in
// the general form ("%.7g", which drops trailing zeros), written by
// to_chars, which rounds exactly as printf does without its machinery.
std::string magnitudeText(float v) {
  double d = std::fabs(static_cast<double>(v));
  if (d == 0.0) return "0";
  if (!std::isfinite(d)) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 7);
  if (ec != std::errc()) return "0";
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  std::size_t e = s.find('e');
  if (e == std::string_view::npos) return std::string(s);
  // The exponent as "E", its sign and at least two digits ("1e+07" gives "1E+07").
  std::string out(s.substr(0, e));
  out += 'E';
  out += s[e + 1];
  std::string_view digits = s.substr(e + 2);
  if (digits.size() < 2) out += '0';
  out += digits;
  return out;
}

}  // namespace

std::string plainNumberText(float v) {
  std::string m = magnitudeText(v);
  if (std::signbit(v) && m != "0") return "-" + m;
  return m;
}

std::string signedNumberText(float v) {
  std::string m = magnitudeText(v);
  if (startsWith(m, "0.")) m.erase(0, 1);
  bool negative = std::signbit(v) && m != "0";
  return (negative ? "-" : " ") + m;
}

std::string reportNumberText(float v) { return signedNumberText(v) + " "; }

std::string wholeNumberText(long long v) { return std::to_string(v); }

std::string fixedDecimalsText(double v, int n) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (n >= 0 && n <= 9 && std::isfinite(v)) {
    // The rounded value is k / 10^n for a whole k. Below 10^15 the double
    // nearest k / 10^n lies far closer to it than half a last decimal, so
    // printing it with n decimals writes the digits of k: written here
    // directly, without the printf machinery.
    double k = std::nearbyint(v * kPowersOfTen[n]);
    if (std::fabs(k) < 1e15) {
      auto digitsLeft = static_cast<unsigned long long>(std::fabs(k));
      char buf[32];
      char* end = buf + sizeof buf;
      char* p = end;
      int written = 0;
      do {
        *--p = static_cast<char>('0' + digitsLeft % 10);
        digitsLeft /= 10;
        if (++written == n) *--p = '.';
      } while (digitsLeft > 0 || written <= n);
      if (k < 0) *--p = '-';  // -0 is no negative: no "-0.0000"
      return std::string(p, static_cast<std::size_t>(end - p));
    }
  }
  double r = roundDecimals(v, n);
  if (r == 0.0) r = 0.0;  // no "-0.0000"
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, n < 0 ? 6 : n);  // printf takes a negative precision as none given: 6
  if (ec != std::errc()) return "0";
  return std::string(buf, static_cast<std::size_t>(end - buf));
}

}  // namespace lyrd
