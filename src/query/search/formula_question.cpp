/*
 * Turns the text of a formula question into amounts and conditions per element. One reader goes
 * through the text from left to right, its methods sharing one index: an item method consumes one
 * item and returns true when another may follow, false at the end of the text or after a fault.
 * Plain elements add straight to level 0, while a group is gathered in level 1, multiplied by its
 * factor and then added to level 0. Reading has to be over before the amounts are copied and
 * counted, since the search compares the copies.
 */
#include "query/search/formula_question.h"

#include <string>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::query {

namespace {

// The condition letter of an element: m, p or z in either case.
char conditionOf(char c) {
  switch (c) {
    case 'm': case 'M': return 'M';
    case 'p': case 'P': return 'P';
    case 'z': case 'Z': return 'Z';
    default: return 0;
  }
}

int symbolNumber(char first, char second) {
  const char text[2] = {first, second};
  return elementNumber(std::string_view(text, second != 0 ? 2 : 1));
}

class QuestionReader {
 public:
  QuestionReader(std::string_view question, FormulaCriteria& criteria, QuerySink& reporter)
      : FMW(question), c(criteria), sink(reporter) {}

  void run() {
    while (p < FMW.size()) {
      const char ch = FMW[p];
      bool next = false;
      if (ch == '(')
        next = group();
      else if (isUpperLetter(ch))
        next = element();
      else
        fail("Error : nl, FMW = " + wholeNumberText(static_cast<long long>(p) + 1) + "  " + std::string(FMW));
      if (!next) return;
    }
  }

 private:
  bool atEnd() const { return p >= FMW.size(); }
  char current() const { return FMW[p]; }

  // Returns false in every case, so that a method can report and stop in one return statement. The
  // text kept in `fault` is what makes the search refuse the question.
  bool fail(std::string_view message) {
    sink.error(message);
    c.fault.assign(message);
    return false;
  }
  bool failWithQuestion(std::string_view message) { return fail(std::string(message) + std::string(FMW)); }

  float& level(int l, int slot) { return c.QFormula[static_cast<std::size_t>(l)][static_cast<std::size_t>(slot)]; }

  // Digits and points from the current character; false after a second point.
  bool readNumber(float& value, std::string_view secondPointMessage) {
    const std::size_t start = p;
    bool point = false;
    for (; !atEnd() && isDigitOrPoint(current()); ++p) {
      if (current() != '.') continue;
      if (point) return failWithQuestion(secondPointMessage);
      point = true;
    }
    value = static_cast<float>(leadingNumber(FMW.substr(start, p - start)));
    return true;
  }

  // After a condition letter: "-" or the end of the text.
  bool endOfItem(std::string_view message) {
    // The end of the text and a fault both give false. Callers tell them apart with atEnd(),
    // because a fault leaves the index on the unexpected character.
    if (atEnd()) return false;  // the question is complete
    if (current() == '-') {
      ++p;
      return true;
    }
    return failWithQuestion(message);
  }

  // An element, or the X and E items. True when another item follows.
  bool element() {
    const char first = current();
    int el = 0;
    // A letter after the capital is taken as part of the symbol, whatever its case: "CO" is looked
    // up as "Co", so carbon and oxygen must be written "C-O". A one-letter element therefore needs
    // a number before its condition letter, as in "O2M".
    if (p + 1 < FMW.size() && isLetter(FMW[p + 1])) {
      el = symbolNumber(first, toLowerLetter(FMW[p + 1]));
      if (el == 0) return failWithQuestion("RPC11: Error in Chemical Symbol");
      p += 2;
    } else {
      el = symbolNumber(first, 0);
      if (el == 0) return itemXorE(first);
      p += 1;
    }
    const auto e = static_cast<std::size_t>(el);
    if (atEnd()) {
      // Added, not assigned, so that an element may occur more than once: "Ni-O-Ni" ends with 2
      // for Ni.
      level(0, el) += 1.0f;
      return false;
    }
    if (current() == '-' || current() == ',') {
      level(0, el) += 1.0f;
      ++p;
      return true;
    }
    float amount = 1.0f;
    if (isDigitOrPoint(current())) {
      if (!readNumber(amount, "More thn 2 '.' appeared")) return false;
      if (atEnd()) {
        level(0, el) += amount;
        return false;
      }
      if (current() == '-') {
        level(0, el) += amount;
        ++p;
        return true;
      }
      if (conditionOf(current()) == 0) return failWithQuestion("RPK1: Error in FMW ");
    } else if (conditionOf(current()) != 0) {
      // A condition letter without a coefficient leaves the amount 0.
      amount = 0.0f;
    } else {
      return failWithQuestion("RPK1: Error in FMW ");
    }
    c.QCond[e] = conditionOf(current());
    ++p;
    const bool more = endOfItem("Error in FMW ");
    if (!more && !atEnd()) return false;  // the fault after the condition letter
    level(0, el) += amount;
    return more;
  }

  // A lone capital that is no element: X allows other elements, E limits
  // their number; both must be the last item.
  bool itemXorE(char first) {
    if (first == 'X') {
      c.ExclusiveFormula = 0;
      if (p + 1 == FMW.size()) return false;
      return failWithQuestion("Error after RPC41: Error in Chemical Symbol");
    }
    if (first == 'E') {
      if (p + 1 == FMW.size()) return failWithQuestion("Error after RPC4, no numerals after 'E' ");
      const std::string_view digits = FMW.substr(p + 1);
      for (char d : digits)
        if (!isDigit(d)) return failWithQuestion("Error after RPC41, only numerals after 'E' ");
      // "Ni-O-E4" gives 4, so an entry with Ni, O and up to two more elements passes the count
      // test. "E0" gives 0, which is the same as no E item: the count must then equal NQC.
      c.MaxElements = clampToInt16(roundHalfEven(leadingNumber(digits)));
      return false;
    }
    return failWithQuestion("Error after RPC41: Error in Chemical Symbol");
  }

  // A group in parentheses, its factor and its condition.
  bool group() {
    const std::size_t close = FMW.find(')', p + 1);
    if (close == std::string_view::npos) return failWithQuestion("ChmQ: no ')' was found after '(' ");
    const std::string_view inside = FMW.substr(p + 1, close - p - 1);
    // Level 1 may still hold the amounts of an earlier group, which would otherwise be added a
    // second time.
    for (std::size_t e = 1; e <= 104; ++e) c.QFormula[1][e] = 0.0f;
    p += 1;
    for (;;) {
      // The index cannot pass `close` in this loop, since neither a symbol nor a number can take
      // in the ")", so the current and the next character are inside the text. An inner "(" is no
      // capital and ends in the fault, as does the empty group "()".
      const char first = current();
      if (!isUpperLetter(first)) return failWithQuestion("Error after RPKC1, Element Symbol required, FMW = ");
      int el = 0;
      if (isLetter(FMW[p + 1])) {
        el = symbolNumber(first, toLowerLetter(FMW[p + 1]));
        if (el == 0) return fail("RPKC: Error in Chemical Symbol" + std::string(inside));
        p += 2;
      } else {
        el = symbolNumber(first, 0);
        if (el == 0) return fail("Error in Chemical Symbol" + std::string(inside));
        p += 1;
      }
      float amount = 1.0f;
      if (isDigitOrPoint(current()) && !readNumber(amount, "More than two '.' appeared")) return false;
      level(1, el) += amount;
      if (p == close) break;
      if (current() != '-') return failWithQuestion("Error after RPCN1, FMW = ");
      ++p;
      if (p == close) return failWithQuestion("Error in FMW ");
    }
    p = close + 1;
    float factor = 1.0f;
    bool more = false;
    if (atEnd()) {
      more = false;
    } else if (current() == '-') {
      ++p;
      more = true;
    } else {
      char condition = 0;
      if (isDigitOrPoint(current())) {
        if (!readNumber(factor, "More than two '.' appeared")) return false;
        if (!atEnd() && current() != '-') {
          condition = conditionOf(current());
          if (condition != 'M' && condition != 'P') return failWithQuestion("RPK1: Error in FMW ");
        }
      } else {
        condition = conditionOf(current());
        if (condition != 'M' && condition != 'P') return failWithQuestion("RPK1: Error in FMW ");
        factor = 0.0f;  // a condition letter right after ")" leaves the factor empty
      }
      if (condition != 0) {
        // The condition is set for each element on its own: "(Ni-Fe)2M" asks for at most 2 of Ni
        // and at most 2 of Fe, not for 2 of both together.
        for (std::size_t e = 1; e <= 104; ++e)
          if (c.QFormula[1][e] > 0) c.QCond[e] = condition;
        ++p;
      }
      more = endOfItem("Error after RPKN3, FMW = ");
      if (!more && !atEnd()) return false;
    }
    // Reached only when the item was read without a fault. "Ni-(Ni-Al2)3" gives 1 + 3 = 4 for Ni
    // and 2 * 3 = 6 for Al.
    for (std::size_t e = 1; e <= 104; ++e) c.QFormula[0][e] += c.QFormula[1][e] * factor;
    return more;
  }

  // A view, not a copy: the text must outlive the reader, which is why ChemQ holds it in a local
  // string.
  std::string_view FMW;
  FormulaCriteria& c;
  QuerySink& sink;
  std::size_t p = 0;  // index of the current character
};

}  // namespace

void ChemQ(std::string_view QCHEM, FormulaCriteria& c, QuerySink& sink) {
  c.QFormula = {};
  c.QCond = {};
  c.QAmount = {};
  c.ExclusiveFormula = 1;
  c.MaxElements = 0;
  const std::string FMW(QCHEM);
  sink.listLine("ChemQ: FMW = " + FMW);
  QuestionReader(FMW, c, sink).run();
}

void copyQuestionAmounts(FormulaCriteria& c) {
  c.NQC = 0;
  for (std::size_t e = 1; e <= 104; ++e) {
    c.QAmount[e] = c.QFormula[0][e];
    // Counts elements, not items: "Ni-O2-Ni" gives 2. The search treats the formula as asked only
    // when this is above 0.
    if (c.QAmount[e] != 0) ++c.NQC;
  }
}

FormulaCriteria analyseFormulaQuestion(std::string_view QC, QuerySink& sink) {
  FormulaCriteria c;
  const std::string_view question = trimView(QC);
  if (question.empty()) return c;
  c.KHC = 1;
  ChemQ(question, c, sink);
  copyQuestionAmounts(c);
  return c;
}

}  // namespace lyrd::query
