/*
 * Turns CIF chemical formulas into dash-joined text with the total amount of each element, and
 * cuts long formulas into record pieces. A formula passes through tokenize(), which separates
 * brackets and elements, and then render(), which writes the text and sums the amounts.
 * sumFormula() does this once for the whole string, while moietyFormula() does it for each
 * comma-separated part with that part's factor. Callers must test ok first, because a failed
 * conversion can leave partial text or amounts behind.
 */
#include "formula_text.h"

#include <cmath>

#include "cif_values.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::cif2orsdb {

namespace {

// The amount as the database writes it: nothing for 1, a 0 before a point.
std::string amountText(std::string_view a) {
  // The comparison is by text, so just these spellings of 1 vanish. Otherwise the digits are kept
  // as written, apart from the point: ".5" becomes "0.5" and "2." becomes "2".
  if (a.empty() || a == "1" || a == "1." || a == "1.0") return {};
  std::string s(a);
  if (s[0] == '.') s.insert(s.begin(), '0');
  if (s.back() == '.') s.pop_back();
  return s;
}

// Tokens: "(", ")", or an element with its amount; a ")" may carry a factor.
struct Token {
  enum Kind { Open, Close, Element } kind;
  // The amount stays text so that it can be written back without rounding; empty means 1. On a
  // Close token it is the factor of the group.
  std::string symbol, amount;
};

// Scans once from left to right and stops at the first unknown element or unexpected character.
// Square brackets become round ones. Whether brackets pair up is left to render().
bool tokenize(std::string_view s, std::vector<Token>& tokens, std::vector<std::string>& problems) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ') {
      ++i;
    } else if (c == '(' || c == '[') {
      tokens.push_back({Token::Open, {}, {}});
      ++i;
    } else if (c == ')' || c == ']') {
      // A factor must follow its bracket directly. In "(O H) 2" the blank ends the token and the 2
      // is then rejected as unexpected.
      Token t{Token::Close, {}, {}};
      ++i;
      while (i < s.size() && isDigitOrPoint(s[i])) t.amount += s[i++];
      tokens.push_back(t);
    } else if (isUpperLetter(c)) {
      Token t{Token::Element, std::string(1, c), {}};
      ++i;
      // Case separates the symbols: "Co" is one element, "CO" is carbon and oxygen.
      if (i < s.size() && isLowerLetter(s[i])) t.symbol += s[i++];
      while (i < s.size() && isDigitOrPoint(s[i])) t.amount += s[i++];
      if (elementNumber(t.symbol) == 0) {
        problems.push_back("unknown element " + t.symbol);
        return false;
      }
      tokens.push_back(t);
    } else {
      problems.push_back(std::string("unexpected '") + c + "'");
      return false;
    }
  }
  return true;
}

// Writes the tokens and adds their amounts (times `factor`).
bool render(const std::vector<Token>& tokens, double factor, std::string& out,
            std::map<std::string, double>& amounts, std::vector<std::string>& problems) {
  std::vector<std::size_t> opens;         // token index of each open "("
  std::vector<std::size_t> groupStart;    // where the group's amounts start
  // Amounts wait in one flat list, and a closing bracket multiplies everything added since its
  // opening, inner groups included. In "((C H3)2 N)2" carbon goes 1, 2, 4, hydrogen 3, 6, 12 and
  // nitrogen 1, 2; the text is "((C-H3)2-N)2".
  std::vector<std::pair<std::string, double>> pending;  // amounts inside groups
  bool needDash = false;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Token::Open) {
      if (opens.size() >= 2) {
        problems.push_back("more than two nested parentheses");
        return false;
      }
      if (needDash) out += '-';
      out += '(';
      opens.push_back(k);
      groupStart.push_back(pending.size());
      // No dash may follow an opening bracket directly.
      needDash = false;
    } else if (t.kind == Token::Close) {
      if (opens.empty()) {
        problems.push_back("')' without '('");
        return false;
      }
      out += ')';
      std::string a = amountText(t.amount);
      out += a;
      double f = t.amount.empty() ? 1.0 : leadingNumber(t.amount);
      for (std::size_t p = groupStart.back(); p < pending.size(); ++p) pending[p].second *= f;
      opens.pop_back();
      groupStart.pop_back();
      needDash = true;
    } else {
      if (needDash) out += '-';
      out += t.symbol + amountText(t.amount);
      pending.push_back({t.symbol, t.amount.empty() ? 1.0 : leadingNumber(t.amount)});
      needDash = true;
    }
  }
  if (!opens.empty()) {
    problems.push_back("'(' without ')'");
    return false;
  }
  // Reached only when all brackets balance, so a failed call leaves the caller's amounts
  // untouched. Adding merges repeated elements and the parts of a moiety.
  for (const auto& [symbol, amount] : pending) amounts[symbol] += amount * factor;
  return true;
}

}  // namespace

FormulaText sumFormula(std::string_view cif) {
  FormulaText f;
  std::vector<Token> tokens;
  if (!tokenize(cif, tokens, f.problems)) return f;
  // An empty or blank formula gives ok = false with no problem listed.
  if (tokens.empty()) return f;
  f.ok = render(tokens, 1.0, f.text, f.amounts, f.problems);
  return f;
}

FormulaText moietyFormula(std::string_view cif) {
  FormulaText f;
  std::string s(cif);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = s.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(trim(std::string_view(s).substr(start, comma - start)));
  parts.push_back(trim(std::string_view(s).substr(start)));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string part = parts[k];
    // An empty part, as after a trailing comma or from empty input, rejects the whole formula.
    if (part.empty()) return f;
    // n(...) gives the factor n and the list inside.
    std::string factor;
    std::size_t i = 0;
    while (i < part.size() && isDigitOrPoint(part[i])) factor += part[i++];
    std::string inner = part;
    if (!factor.empty()) {
      // After a factor, one bracket pair must enclose the rest: "6(H2 O)" gives factor 6 and "H2
      // O" inside. Without a factor the brackets stay in the part and the element check below
      // refuses them.
      if (i >= part.size() || part[i] != '(' || part.back() != ')') return f;
      inner = part.substr(i + 1, part.size() - i - 2);
    }
    std::vector<Token> tokens;
    if (!tokenize(inner, tokens, f.problems) || tokens.empty()) return f;
    for (const Token& t : tokens)
      if (t.kind != Token::Element) return f;  // only plain lists in a moiety
    std::string text;
    double fac = factor.empty() ? 1.0 : leadingNumber(factor);
    // The factor scales the amounts but not the text: 6(H2 O) adds 12 to H while the text stays
    // "H2-O", with the 6 put in front below.
    if (!render(tokens, fac, text, f.amounts, f.problems)) return f;
    if (k > 0) f.text += ',';
    std::string a = amountText(factor);
    if (!a.empty()) f.text += a + " ";
    f.text += text;
  }
  f.ok = true;
  return f;
}

std::vector<std::string> splitFormula(const std::string& formula, std::size_t first, std::size_t rest) {
  return splitPieces(formula, first, rest, [](const std::string& f, std::size_t pos, std::size_t end) {
    // Searches back from the limit for the last "-" or ","; without one the cut stays at the
    // limit. "Al2-O3" with a limit of 5 becomes "Al2-" and "O3".
    std::size_t cut = end;
    for (std::size_t k = end; k > pos; --k)
      if (f[k - 1] == '-' || f[k - 1] == ',') {
        cut = k;
        break;
      }
    // Never leave a blank at the end of a piece: the join would lose it.
    while (cut > pos + 1 && f[cut - 1] == ' ') --cut;
    return cut;
  });
}

}  // namespace lyrd::cif2orsdb
