/*
 * Turns raw CIF values into material for fixed-column records: numbers become a value text with a
 * separate uncertainty text, other texts become ASCII pieces of limited length. parseCifNumber
 * fills a CifNumber, and fitNumber may later shorten it while keeping its text, decimals and
 * uncertainty in step. asciiText reduces markup and UTF-8 to ASCII, after which splitText can cut
 * the result by counting bytes as columns. No state is kept between calls.
 */
#include "cif_values.h"

#include <cmath>
#include <cstdint>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

namespace {

// An empty text counts as no digits, so "1/" or "5.43()" is refused before std::stoll or
// std::stoull could be given nothing to convert.
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

std::string zeroPadded(unsigned long long v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// The shortest exact decimal of num/den within six places, else six places.
std::string fractionText(long long num, long long den) {
  // Tries one place more at a time until the scaled value is whole within 1e-9: 1/8 gives 1.25,
  // 12.5, then 125, so three places and "0.125". The loop starts at one place, so 4/2 is written
  // with one decimal as well.
  double v = static_cast<double>(num) / static_cast<double>(den);
  for (int places = 1; places <= 6; ++places) {
    double scaled = v * std::pow(10.0, places);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9) return decimalsText(v, places);
  }
  return decimalsText(v, 6);
}

}  // namespace

std::string decimalsText(double v, int decimals) { return fixedDecimalsText(v, decimals); }

CifNumber parseCifNumber(std::string_view raw) {
  CifNumber n;
  std::string s = trim(raw);
  if (s.empty() || s == "?" || s == ".") return n;

  // Fractions such as 1/3 or -1/2.
  std::size_t slash = s.find('/');
  if (slash != std::string::npos) {
    std::string_view a = std::string_view(s).substr(0, slash);
    std::string_view b = std::string_view(s).substr(slash + 1);
    // Until the next test this flag means that a sign is there at all; it is then narrowed to a
    // minus. The sign has to come off first, because allDigits refuses it.
    bool negative = !a.empty() && (a[0] == '-' || a[0] == '+');
    if (negative) {
      negative = a[0] == '-';
      a.remove_prefix(1);
    }
    // Nine digits at most on either side keep std::stoll within range. Signs in the denominator
    // and decimal points on either side are refused here too.
    if (!allDigits(a) || !allDigits(b) || a.size() > 9 || b.size() > 9) return n;
    long long num = std::stoll(std::string(a)), den = std::stoll(std::string(b));
    if (den == 0) return n;
    n.text = fractionText(negative ? -num : num, den);
    n.present = true;
    // The value is read back from the text, so both carry the same rounding: 1/3 has the value
    // 0.333333, not the full quotient.
    n.value = leadingNumber(n.text);
    std::size_t point = n.text.find('.');
    n.decimals = point == std::string::npos ? 0 : static_cast<int>(n.text.size() - point - 1);
    return n;
  }

  // sign, digits, point, digits, exponent, (uncertainty)
  std::size_t i = 0;
  std::string sign, intPart, fracPart, esdDigits;
  bool point = false;
  // A plus sign is read but not kept; a minus sign goes into the text.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? "-" : "";
  while (i < s.size() && isDigit(s[i])) intPart += s[i++];
  if (i < s.size() && s[i] == '.') {
    point = true;
    ++i;
    while (i < s.size() && isDigit(s[i])) fracPart += s[i++];
  }
  if (intPart.empty() && fracPart.empty()) return n;
  int exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // A second index reads ahead over the exponent. At most three digits are accepted, which keeps
    // std::stoi in range and limits the zeros written out below; an "e" without digits makes the
    // whole text no number.
    std::size_t j = i + 1;
    std::string e;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
    std::string digits;
    while (j < s.size() && isDigit(s[j])) digits += s[j++];
    if (digits.empty() || digits.size() > 3) return n;
    exponent = std::stoi(e + digits);
    i = j;
  }
  if (i < s.size() && s[i] == '(') {
    std::size_t close = s.find(')', i);
    if (close == std::string::npos) return n;
    esdDigits = s.substr(i + 1, close - i - 1);
    if (!allDigits(esdDigits)) return n;
    i = close + 1;
  }
  // Anything left over, such as the letters in "12abc", means that the text is no number, and the
  // result is still the empty one with present false.
  if (i != s.size()) return n;

  // Write out the exponent by moving the point.
  if (exponent != 0) {
    std::string digits = intPart + fracPart;
    // For "1.5e-3" the digits are "15" and the point belongs at 1 - 3 = -2. Two zeros in front
    // give "0015" with the point at 0, and the text becomes "0.0015". For "1.5e3" the point
    // belongs at 4, so zeros go behind and the text is "1500" without a point.
    int pointAt = static_cast<int>(intPart.size()) + exponent;
    while (pointAt < 0) {
      digits.insert(digits.begin(), '0');
      ++pointAt;
    }
    while (pointAt > static_cast<int>(digits.size())) digits += '0';
    intPart = digits.substr(0, static_cast<std::size_t>(pointAt));
    fracPart = digits.substr(static_cast<std::size_t>(pointAt));
    point = !fracPart.empty();
    if (intPart.empty()) intPart = "0";
  }
  // Keep the CIF's own spelling ("90." stays "90.", ".71073" stays).
  n.text = sign + intPart + (point ? "." + fracPart : "");
  if (intPart.empty() && !point) n.text = sign + "0";
  n.decimals = static_cast<int>(fracPart.size());
  n.present = true;
  n.value = leadingNumber(n.text);
  if (!esdDigits.empty()) {
    // The uncertainty counts in units of the last written place.
    std::size_t first = esdDigits.find_first_not_of('0');
    // Leading zeros are removed so that the length tells the size: "(04)" counts as 4. An
    // uncertainty of zeros alone becomes "0".
    std::string significant = first == std::string::npos ? "0" : esdDigits.substr(first);
    if (significant.size() > 9) {
      n.esdTooLarge = true;
    } else if (n.decimals == 0) {
      n.esd = significant;
    } else if (significant.size() > static_cast<std::size_t>(n.decimals)) {
      // With "5.4(12)" two digits stand against one decimal, which means 1.2. "5.43(12)" has as
      // many digits as decimals and becomes "0.12" in the branch below.
      n.esdTooLarge = true;  // 1 or more: no form "0.x" holds it
    } else {
      n.esd = "0." + zeroPadded(std::stoull(significant), n.decimals);
    }
  }
  return n;
}

// On a false result n is unchanged, since its fields are written only after the new text is known
// to fit. The value field keeps its unrounded number even on success. For example "12.34567" with
// 0.00012 in width 6 drops two places and gives "12.346", with the uncertainty raised to one unit,
// "0.001".
bool fitNumber(CifNumber& n, std::size_t width, bool& changed) {
  changed = false;
  if (n.text.size() <= width) return true;
  int drop = static_cast<int>(n.text.size() - width);
  if (drop > n.decimals) return false;
  int newDecimals = n.decimals - drop;
  std::string t = decimalsText(n.value, newDecimals);
  // fixedDecimalsText writes a leading zero; a text that had none may be
  // one character longer than wanted, so drop one more place then.
  if (t.size() > width && newDecimals > 0) {
    --newDecimals;
    ++drop;
    t = decimalsText(n.value, newDecimals);
  }
  if (t.size() > width) return false;
  if (!n.esd.empty() && n.decimals > 0) {
    // The uncertainty is counted in units of the new last place. Rounding can lift it to a full 1:
    // 0.96 at one decimal is 9.6, thus 10 units, which the form "0.x" cannot hold.
    double esd = leadingNumber(n.esd) * std::pow(10.0, newDecimals);
    long long units = std::max<long long>(1, roundHalfEven(esd));
    if (newDecimals == 0) {
      n.esd.clear();  // an integer value carries no uncertainty text
    } else if (units >= static_cast<long long>(std::llround(std::pow(10.0, newDecimals)))) {
      n.esd.clear();
      n.esdTooLarge = true;
    } else {
      n.esd = "0." + zeroPadded(static_cast<unsigned long long>(units), newDecimals);
    }
  }
  n.text = t;
  n.decimals = newDecimals;
  changed = true;
  return true;
}

namespace {

// Greek letters of the CIF markup \a, \b, ...
std::string greekName(char c) {
  // Indexed by the letter's place in the alphabet. The null slots are j and v, for which the
  // function returns an empty name; a capital letter gives a capitalised name, so D gives "Delta".
  static const char* names[26] = {"alpha", "beta",    "chi",   "delta", "epsilon", "phi",   "gamma",
                                  "eta",   "iota",    nullptr, "kappa", "lambda",  "mu",    "nu",
                                  "omicron", "pi",    "theta", "rho",   "sigma",   "tau",   "upsilon",
                                  nullptr, "omega",   "xi",    "psi",   "zeta"};
  bool upper = isUpperLetter(c);
  char lower = toLowerLetter(c);
  if (!isLowerLetter(lower) || !names[lower - 'a']) return {};
  std::string name = names[lower - 'a'];
  if (upper) name[0] = toUpperLetter(name[0]);
  return name;
}

// ASCII letters for the Latin-1 letters U+00C0 .. U+00FF.
const char* latin1Letter(unsigned cp) {
  // The two signs among these letters, U+00D7 and U+00F7, become "x" and "/". Code points outside
  // the range give a null pointer, which callers must test.
  static const char* table[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
      "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y"};
  return cp >= 0xC0 && cp <= 0xFF ? table[cp - 0xC0] : nullptr;
}

}  // namespace

// `replaced` is added to and not reset, so a caller that wants the count of one text has to pass
// in zero.
std::string asciiText(std::string_view s, int& replaced) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\' && i + 1 < s.size()) {
      char next = s[i + 1];
      static const std::string_view accents = "\"'`^~,=.;>";
      // Accents are tested before the bare "~" and "^" further down, which would otherwise be
      // dropped as sub- and superscript marks and leave the backslash to be handled alone.
      if (accents.find(next) != std::string_view::npos && i + 2 < s.size() && isLetter(s[i + 2])) {
        out += s[i + 2];  // an accented letter: the letter alone
        i += 2;
        continue;
      }
      if ((next == '%' || next == '/' || next == '?') && i + 2 < s.size() && isLetter(s[i + 2])) {
        out += s[i + 2];  // ring, slash and dotless forms: the letter
        i += 2;
        continue;
      }
      if (next == '&' && i + 2 < s.size() && s[i + 2] == 's') {
        out += "ss";
        i += 2;
        continue;
      }
      // A Greek letter is taken only when no further letter follows: "K\a" gives "Kalpha", while
      // "\alpha" merely loses its backslash and stays "alpha".
      if (isLetter(next) && (i + 2 >= s.size() || !isLetter(s[i + 2]))) {
        std::string greek = greekName(next);
        if (!greek.empty()) {
          out += greek;
          ++i;
          continue;
        }
      }
      continue;  // any other markup: the backslash goes, the rest stays
    }
    if (c == '~' || c == '^') continue;  // sub- and superscript marks
    if (c == '&' && i + 3 < s.size() && s[i + 1] == '#') {
      // A numeric character reference, &#xF8; or &#248;
      std::size_t semi = s.find(';', i);
      bool hex = s[i + 2] == 'x' || s[i + 2] == 'X';
      std::string digits(s.substr(i + (hex ? 3 : 2), semi == std::string_view::npos ? 0 : semi - i - (hex ? 3 : 2)));
      // Six digits at most keep std::stoul in range. A reference without a semicolon or with other
      // characters is no reference, and its "&" is then copied as ordinary text.
      if (semi != std::string_view::npos && !digits.empty() && digits.size() <= 6 &&
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos) {
        unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
        const char* latin = latin1Letter(static_cast<unsigned>(cp));
        if (latin) out += latin;
        else if (cp < 0x80 && cp >= 0x20) out += static_cast<char>(cp);
        else {
          out += '?';
          ++replaced;
        }
        i = semi;
        continue;
      }
    }
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c < 0x80) {
      if (c >= 0x20) out += static_cast<char>(c);
      continue;
    }
    // UTF-8: decode one code point.
    unsigned cp = 0;
    int more = 0;
    if ((c & 0xE0) == 0xC0) cp = c & 0x1F, more = 1;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, more = 2;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, more = 3;
    else more = -1;
    // The continuation bytes must lie within the text and have the form 10xxxxxx. C3 A9 gives 0xE9
    // and thus "e". On a malformed sequence the index stays at the first byte, so the bytes after
    // it are looked at again on their own.
    bool ok = more > 0 && i + static_cast<std::size_t>(more) < s.size();
    for (int k = 1; ok && k <= more; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    if (ok) i += static_cast<std::size_t>(more);
    const char* latin = ok ? latin1Letter(cp) : nullptr;
    if (latin) {
      out += latin;
    } else if (ok && cp == 0xC5) {
      out += 'A';
    } else if (ok && (cp == 0x2013 || cp == 0x2014)) {
      out += '-';
    } else if (ok && cp == 0xA0) {
      out += ' ';
    } else {
      out += '?';
      ++replaced;
    }
  }
  // One blank between words, none at the ends.
  std::string collapsed;
  for (char ch : out) {
    if (ch == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += ch;
  }
  return trim(collapsed);
}

// At least one piece is returned, an empty one for an empty text, so callers may use pieces[0]
// without a test. Both widths must be at least 1 and pieceEnd must move beyond pos, or the loop
// would not end.
std::vector<std::string> splitPieces(const std::string& text, std::size_t first, std::size_t rest,
                                     PieceEnd pieceEnd) {
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  std::size_t width = first;
  while (text.size() - pos > width) {
    std::size_t cut = pieceEnd(text, pos, pos + width);
    pieces.push_back(text.substr(pos, cut - pos));
    pos = cut;
    width = rest;
  }
  pieces.push_back(text.substr(pos));
  return pieces;
}

std::vector<std::string> splitText(const std::string& text, std::size_t first, std::size_t rest) {
  return splitPieces(text, first, rest, [](const std::string& t, std::size_t pos, std::size_t end) {
    // The last blank within the piece (not its first character) ends it.
    for (std::size_t k = end; k > pos; --k)
      if (t[k] == ' ') return k;
    return end;
  });
}

}  // namespace lyrd::cif2orsdb
