#include "shared/conventions/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/conventions/text.h"

namespace lyrd {

namespace {

// The digits of |v| in plain form, without sign.
std::string magnitudeText(float v) {
  double d = std::fabs(static_cast<double>(v));
  if (d == 0.0) return "0";
  if (!std::isfinite(d)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", d);
  std::string s = buf;
  std::size_t e = s.find('e');
  if (e == std::string::npos) return s;  // %g already drops trailing zeros
  std::string mant = s.substr(0, e);
  int exponent = std::atoi(s.c_str() + e + 1);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mant + ebuf;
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
  double r = roundDecimals(v, n);
  if (r == 0.0) r = 0.0;  // no "-0.0000"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", n, r);
  return buf;
}

}  // namespace lyrd
