#include "shared/conventions/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "shared/conventions/text.h"

namespace lyrd {

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL};

// Room for any magnitude text: "1.234568E+38" at most, fixed forms far less.
constexpr std::size_t kMagnitudeRoom = 32;

// Writes the digits of n backwards, ending at `end`; returns the first.
char* digitsBackwards(std::uint64_t n, char* end) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return end;
}

// The fixed form of "%.7g" for d = m * 2^e (m < 2^24, the float's bits; d the value),
// worked in whole numbers: the 7 significant digits rounded from the exact
// value, ties to even, as printf rounds. Returns the length written to out,
// or 0 when the value is outside the decades worked here or its rounded
// exponent asks for the exponent form; the caller then writes it the general way.
std::size_t fixedFormMagnitude(std::uint32_t m, int e, double d, char* out) {
  static constexpr double kDecades[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (!(d >= 1e-5 && d < 1e7)) return 0;
  // x estimates the decimal exponent; the whole-number test below corrects it.
  int x = -5;
  while (x < 6 && d >= kDecades[x + 5]) ++x;
  std::uint64_t q = 0;     // the value times 10^(6 - x), its whole part
  std::uint64_t rest = 0;  // and the part below it, in units of 2^-s
  int s = 0;
  for (;;) {
    const std::uint64_t scale = kPowersOfTen[6 - x];  // 7 digits before the point
    if (e >= 0) {
      q = (static_cast<std::uint64_t>(m) << e) * scale;  // whole: below 10^7 * 10^11
      rest = 0;
    } else {
      s = -e;  // at most 40 for d >= 1e-5
      const std::uint64_t p = static_cast<std::uint64_t>(m) * scale;  // below 2^24 * 10^11
      q = p >> s;
      rest = p & ((1ULL << s) - 1);
    }
    if (q < 1000000) {
      if (--x < -5) return 0;
    } else if (q >= 10000000) {
      if (++x > 6) return 0;
    } else {
      break;
    }
  }
  if (rest != 0) {
    const std::uint64_t half = 1ULL << (s - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }
  if (q == 10000000) {  // rounded up into the next decade
    q = 1000000;
    ++x;
  }
  if (x < -4 || x >= 7) return 0;
  int decimals = 6 - x;
  while (decimals > 0 && q % 10 == 0) {
    q /= 10;
    --decimals;
  }
  char digits[24];
  char* end = digits + sizeof digits;
  char* first = digitsBackwards(q, end);
  const auto count = static_cast<int>(end - first);
  char* o = out;
  if (decimals == 0) {
    std::memcpy(o, first, static_cast<std::size_t>(count));
    return static_cast<std::size_t>(count);
  }
  if (count > decimals) {
    const int whole = count - decimals;
    std::memcpy(o, first, static_cast<std::size_t>(whole));
    o += whole;
    *o++ = '.';
    std::memcpy(o, first + whole, static_cast<std::size_t>(decimals));
    return static_cast<std::size_t>(o + decimals - out);
  }
  *o++ = '0';
  *o++ = '.';
  for (int z = count; z < decimals; ++z) *o++ = '0';
  std::memcpy(o, first, static_cast<std::size_t>(count));
  return static_cast<std::size_t>(o + count - out);
}

// The digits of |v| in plain form, without sign, written to out (at least
// kMagnitudeRoom bytes): 7 significant digits in the general form ("%.7g",
// which drops trailing zeros). Returns the length; "0" for 0 and for values
// that are no finite number.
std::size_t magnitudeText(float v, char* out) {
  const float a = std::fabs(v);
  if (a == 0.0f || !std::isfinite(a)) {
    out[0] = '0';
    return 1;
  }
  // a = m * 2^twos from the float's bits (a subnormal has no leading bit).
  std::uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const auto field = static_cast<int>(bits >> 23);
  std::uint32_t m = bits & 0x7FFFFFu;
  if (field != 0) m |= 0x800000u;
  const int twos = field != 0 ? field - 150 : -149;
  if (std::size_t n = fixedFormMagnitude(m, twos, static_cast<double>(a), out)) return n;
  // The rest by to_chars, which rounds exactly as printf does.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(a), std::chars_format::general, 7);
  if (ec != std::errc()) {
    out[0] = '0';
    return 1;
  }
  const auto length = static_cast<std::size_t>(end - buf);
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', length));
  if (e == nullptr) {
    std::memcpy(out, buf, length);
    return length;
  }
  // The exponent as "E", its sign and at least two digits ("1e+07" gives "1E+07").
  const auto mantissa = static_cast<std::size_t>(e - buf);
  std::memcpy(out, buf, mantissa);
  char* o = out + mantissa;
  *o++ = 'E';
  *o++ = e[1];
  const auto digits = static_cast<std::size_t>(end - (e + 2));
  if (digits < 2) *o++ = '0';
  std::memcpy(o, e + 2, digits);
  return static_cast<std::size_t>(o + digits - out);
}

bool isZeroText(const char* text, std::size_t length) { return length == 1 && text[0] == '0'; }

}  // namespace

void appendPlainNumberText(std::string& out, float v) {
  char m[kMagnitudeRoom];
  const std::size_t n = magnitudeText(v, m);
  if (std::signbit(v) && !isZeroText(m, n)) out += '-';
  out.append(m, n);
}

void appendSignedNumberText(std::string& out, float v) {
  char m[kMagnitudeRoom];
  std::size_t n = magnitudeText(v, m);
  const bool negative = std::signbit(v) && !isZeroText(m, n);
  const char* text = m;
  if (n >= 2 && m[0] == '0' && m[1] == '.') {
    ++text;
    --n;
  }
  out += negative ? '-' : ' ';
  out.append(text, n);
}

void appendReportNumberText(std::string& out, float v) {
  appendSignedNumberText(out, v);
  out += ' ';
}

std::string plainNumberText(float v) {
  std::string out;
  appendPlainNumberText(out, v);
  return out;
}

std::string signedNumberText(float v) {
  std::string out;
  appendSignedNumberText(out, v);
  return out;
}

std::string reportNumberText(float v) {
  std::string out;
  appendReportNumberText(out, v);
  return out;
}

void appendWholeNumberText(std::string& out, long long v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

std::string wholeNumberText(long long v) {
  std::string out;
  appendWholeNumberText(out, v);
  return out;
}

void appendFixedDecimalsText(std::string& out, double v, int n) {
  static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (n >= 0 && n <= 9 && std::isfinite(v)) {
    // The rounded value is k / 10^n for a whole k. Below 10^15 the double
    // nearest k / 10^n lies far closer to it than half a last decimal, so
    // printing it with n decimals writes the digits of k: written here
    // directly, without the printf machinery.
    double k = std::nearbyint(v * kScales[n]);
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
      out.append(p, static_cast<std::size_t>(end - p));
      return;
    }
  }
  double r = roundDecimals(v, n);
  if (r == 0.0) r = 0.0;  // no "-0.0000"
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, n < 0 ? 6 : n);  // printf takes a negative precision as none given: 6
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buf, static_cast<std::size_t>(end - buf));
}

std::string fixedDecimalsText(double v, int n) {
  std::string out;
  appendFixedDecimalsText(out, v, n);
  return out;
}

}  // namespace lyrd
