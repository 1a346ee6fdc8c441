// Decimal translations of symmetry-operation texts read as twelfths.
#include "shared/cif/operation_text.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd {

namespace {

// k/12 in lowest terms: "0", "1/2", "-1/3", "2".
std::string twelfthText(long long k) {
  // The sign stays on the numerator: k = -4 has gcd 4 and gives -1/3, and k = 12 leaves
  // denominator 1 and gives 1.
  if (k == 0) return "0";
  long long g = std::gcd(k < 0 ? -k : k, 12LL);
  long long num = k / g, den = 12 / g;
  return den == 1 ? wholeNumberText(num) : wholeNumberText(num) + "/" + wholeNumberText(den);
}

}  // namespace

TwelfthsText twelfthsForDecimals(const std::string& operation) {
  TwelfthsText out;
  const std::string& s = operation;
  std::size_t i = 0;
  while (i < s.size()) {
    bool startsNumber = isDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && isDigit(s[i + 1]));
    if (!startsNumber) {
      // Signs, letters and commas are copied as they stand, so the number read below is never
      // negative.
      out.text += s[i++];
      continue;
    }
    std::size_t end = i;
    bool point = false;
    while (end < s.size() && (isDigit(s[end]) || (s[end] == '.' && !point))) {
      if (s[end] == '.') point = true;
      ++end;
    }
    std::string number = s.substr(i, end - i);
    if (!point) {  // a whole number or the numerator of a fraction: gemmi reads it
      out.text += number;
      i = end;
      continue;
    }
    std::size_t next = end;
    while (next < s.size() && s[next] == ' ') ++next;
    bool factor = next < s.size() && (s[next] == '*' || s[next] == '/');
    double v = std::strtod(number.c_str(), nullptr);
    double k = std::nearbyint(v * 12);
    // 0.6667 * 12 is 8.0004, so k is 8 and the distance to 2/3 is about 0.00003: taken. For 0.67,
    // k is 8 as well, but 0.0033 is beyond the tolerance.
    if (factor || std::fabs(v - k / 12) > kTwelfthTolerance) {
      // Only the first refusal is kept, yet the scan runs on, so later decimals are still
      // replaced.
      if (out.unreadable.empty()) out.unreadable = number;
      out.text += number;
    } else {
      std::string fraction = twelfthText(static_cast<long long>(k));
      out.taken.push_back(number + " as " + fraction);
      out.text += fraction;
    }
    i = end;
  }
  return out;
}

}  // namespace lyrd
