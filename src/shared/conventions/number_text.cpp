#include "shared/conventions/number_text.h"

#include <algorithm>
#include <bit>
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

// "00", "01", ... "99": digits are written two at a time.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// The two digits of n < 100 as the bytes of a word, the first lowest.
std::uint64_t pairBytes(unsigned n) {
  std::uint16_t pair = 0;
  std::memcpy(&pair, kDigitPairs.text + 2 * n, 2);
  return pair;
}
static_assert(std::endian::native == std::endian::little, "the digit words are laid out for little-endian machines");

// Writes the digits of n backwards, ending at `end`; returns the first.
char* digitsBackwards(std::uint64_t n, char* end) {
  while (n >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs.text + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs.text + 2 * n, 2);
  } else {
    *--end = static_cast<char>('0' + n);
  }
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
  // x estimates the decimal exponent from the binary one (d >= 2^(e + 23);
  // 1233 / 4096 is just below log10(2)); the whole-number test below corrects it.
  int x = std::clamp(((e + 23) * 1233) >> 12, -5, 6);
  if (x < 6 && d >= kDecades[x + 5]) ++x;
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
  // The 7 digits as the bytes of one word (the first lowest, an eighth "0"
  // above them): the point goes in after x + 1 of them, or "0." and -x - 1
  // zeros before them; trailing zeros are counted in the word, not looked
  // for in memory.
  const auto high = static_cast<unsigned>(q / 10000), low = static_cast<unsigned>(q % 10000);
  const std::uint64_t digits = static_cast<std::uint64_t>('0' + high / 100) | pairBytes(high % 100) << 8 |
                               pairBytes(low / 100) << 24 | pairBytes(low % 100) << 40 | std::uint64_t{'0'} << 56;
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  // The first digit is no zero, so the word of differences is not 0.
  const int trailingZeros = (std::countl_zero((digits ^ kZeros) & 0x00FFFFFFFFFFFFFFULL) - 8) / 8;
  const int significant = 7 - trailingZeros;
  if (x >= 0) {
    const int point = 8 * (x + 1);
    const std::uint64_t below = (std::uint64_t{1} << point) - 1;
    const std::uint64_t text = (digits & below) | std::uint64_t{'.'} << point | (digits & ~below) << 8;
    std::memcpy(out, &text, 8);
    return static_cast<std::size_t>(significant > x + 1 ? significant + 1 : x + 1);
  }
  std::memcpy(out, "0.000000", 8);
  std::memcpy(out + 1 - x, &digits, 8);
  return static_cast<std::size_t>(1 - x + significant);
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
  if (a < 1e7f) {
    // A whole number below 10^7 is its digits (atom numbers, counts).
    const auto whole = static_cast<std::uint32_t>(a);
    if (static_cast<float>(whole) == a) {
      char digits[16];
      char* first = digitsBackwards(whole, digits + sizeof digits);
      const auto n = static_cast<std::size_t>(digits + sizeof digits - first);
      std::memcpy(out, first, n);
      return n;
    }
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

// The signed number text of v, written in buf (kMagnitudeRoom + 2 bytes):
// returns its first byte and its length in n.
char* signedText(float v, char* buf, std::size_t& n) {
  std::size_t m = magnitudeText(v, buf + 1);
  const char sign = std::signbit(v) && !isZeroText(buf + 1, m) ? '-' : ' ';
  if (m >= 2 && buf[1] == '0' && buf[2] == '.') {
    buf[1] = sign;  // in place of the 0 before the point
    n = m;
    return buf + 1;
  }
  buf[0] = sign;
  n = m + 1;
  return buf;
}

}  // namespace

void appendPlainNumberText(std::string& out, float v) {
  char buf[kMagnitudeRoom + 1];
  const std::size_t n = magnitudeText(v, buf + 1);
  if (std::signbit(v) && !isZeroText(buf + 1, n)) {
    buf[0] = '-';
    out.append(buf, n + 1);
  } else {
    out.append(buf + 1, n);
  }
}

void appendSignedNumberText(std::string& out, float v) {
  char buf[kMagnitudeRoom + 2];
  std::size_t n = 0;
  const char* text = signedText(v, buf, n);
  out.append(text, n);
}

void appendReportNumberText(std::string& out, float v) {
  char buf[kMagnitudeRoom + 2];
  std::size_t n = 0;
  char* text = signedText(v, buf, n);
  text[n++] = ' ';
  out.append(text, n);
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
