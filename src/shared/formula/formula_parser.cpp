#include "shared/formula/formula_parser.h"

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd {

ElementIndex::ElementIndex(const std::function<std::string_view(int)>& symbolOf) {
  for (int n = 1; n <= kElementSymbolCount; ++n) {
    std::string_view s = symbolOf(n);
    if (s.empty() || s.size() > 2 || !isUpperLetter(s[0])) continue;
    int col = 0;
    if (s.size() == 2) {
      if (!isLowerLetter(s[1])) continue;
      col = s[1] - 'a' + 1;
    }
    std::int16_t& slot = numbers_[static_cast<std::size_t>((s[0] - 'A') * 27 + col)];
    if (slot == 0) slot = static_cast<std::int16_t>(n);
  }
}

const ElementIndex& ElementIndex::queryTable() {
  static const ElementIndex table([](int n) { return elementSymbol(n); });
  return table;
}

FormulaParser::FormulaParser(FormulaCopy copy, FormulaReporter& reporter, const ElementIndex& elements)
    : copy_(copy), reporter_(reporter), elements_(elements) {
  digits_.reserve(32);
}

void FormulaParser::report(std::string_view text) {
  lastMessage_ = text;
  reporter_.SbErr(text);
}

// The query program's report on stopping: "PFER: ", the accession number, a
// blank and the message.
void FormulaParser::stopReport(std::string_view text) {
  std::string line = "PFER: ";
  line += reporter_.accessionNumber();
  line += ' ';
  line += text;
  reporter_.SbErr(line);
}

void FormulaParser::kOpenError() {
  if (query()) {
    std::string msg = "Err at KOpen : nl, aw = " + wholeNumberText(nl) + " ";
    msg += aw;
    msg += ' ';
    msg += reporter_.accessionNumber();
    report(msg);
  } else {
    report("Error in ChemForm at KOpen");
  }
}

void FormulaParser::numberError() {
  if (query()) {
    std::string acss = "ACSS=";
    acss += reporter_.accessionNumber();
    reporter_.listLine(acss);
    std::string msg = "Err: nl,dg,aw= " + wholeNumberText(nl) + " " + digits_ + " ";
    msg += aw;
    report(msg);
  } else {
    std::string msg = "Error in Reading Digital Data";
    msg += aw;
    report(msg);
  }
}

float FormulaParser::numberValue() const { return static_cast<float>(leadingNumber(digits_)); }

void FormulaParser::addLevel(int from, int to, float factor) {
  auto& src = formula_.A[static_cast<std::size_t>(from)];
  auto& dst = formula_.A[static_cast<std::size_t>(to)];
  for (std::size_t e = 1; e <= 104; ++e)
    if (src[e] > 0) dst[e] = dst[e] + src[e] * factor;
  // The checker carries the unlisted symbols along too.
  constexpr std::size_t u = ParsedFormula::kUnlisted;
  if (!query() && src[u] > 0) dst[u] = dst[u] + src[u] * factor;
}

void FormulaParser::ChkForm(std::string_view FMW) {
  text_ = trimView(FMW);
  NLFM = static_cast<int>(text_.size());
  lastMessage_.clear();
  formula_.A[0].fill(0.0f);
  nl = 0;
  aw = 0;
  kk = 1;
  KFinFm = false;
  // A composition in percent is not parsed.
  if (text_.find('%') != std::string_view::npos) {
    if (query()) stopReport("KWTP = 1  at start");
    return;
  }
  for (;;) {
    kk = 1;
    PFF = 0;
    for (int level = 1; level < ParsedFormula::kLevels; ++level) formula_.A[static_cast<std::size_t>(level)].fill(0.0f);
    if (nl >= NLFM) return;
    moveTo(nl + 1);
    if (isDigitOrPoint(aw)) {
      if (!readFactor()) return;
    } else {
      PFF = 1;
    }
    const PartEnd end = readItems();
    if (end == PartEnd::Stop) return;
    addLevel(1, 0, PFF);
    if (end == PartEnd::Finish) return;
  }
}

// The multiplicity factor at the start of a part, which must be followed by
// one blank. Leaves the cursor on the part's first item; false when reading stops.
bool FormulaParser::readFactor() {
  const int start = nl;
  int valueEnd = 0;  // the checker's value ends at a second point
  bool point = false;
  int i = nl;
  for (; i <= NLFM && isDigitOrPoint(charAt(i)); ++i) {
    if (charAt(i) != '.') continue;
    if (!point) {
      point = true;
      continue;
    }
    std::string msg = "More than 2 decimal points : ";
    msg += text_;
    report(msg);
    if (query()) {
      stopReport(msg);
      return false;
    }
    if (valueEnd == 0) valueEnd = i;
  }
  const int end = valueEnd != 0 ? valueEnd : i;
  PFF = static_cast<float>(leadingNumber(text_.substr(static_cast<std::size_t>(start - 1),
                                                      static_cast<std::size_t>(end - start))));
  if (i > NLFM) {
    if (query()) {
      stopReport(std::string(lastMessage_));
    } else {
      std::string msg = "Error in Chemical Formula : ";
      msg += text_;
      report(msg);
    }
    return false;
  }
  moveTo(i);
  if (aw == ' ') {
    // The query program leaves the blank after a factor of exactly 1, which
    // then reads as an unexpected character ending an empty part.
    if (!query() || PFF != 1.0f) moveTo(i + 1);
    return true;
  }
  if (query()) {
    report("PFA2: No Blank after Multiplicity Factor");
    stopReport("PFA2: No Blank after Multiplicity Factor");
    return false;
  }
  report("No Blank after Multiplicity Factor");
  return true;
}

FormulaParser::PartEnd FormulaParser::readItems() {
  for (;;) {
    const char c = aw;
    if (isDigitOrPoint(c)) {
      if (query()) {
        std::string msg = "ChkFm: PFC: Numeric Character not allowed here : ";
        msg += c;
        stopReport(msg);
      } else {
        std::string msg = "PFC: Numeric Character not allowed here : ";
        msg += c;
        report(msg);
        msg = "Unexpected Character appeared: ";
        msg += c;
        report(msg);
        msg = "Error in Chemical Formula : ";
        msg += text_;
        report(msg);
      }
      return PartEnd::Stop;
    }
    if (isUpperLetter(c)) {
      if (!ElemRead()) return PartEnd::Stop;
      if (KFinFm) return PartEnd::Finish;
      continue;
    }
    switch (c) {
      case ')':
        if (!KClose()) return PartEnd::Stop;
        if (KFinFm) return PartEnd::Finish;
        continue;
      case '+':
      case '-':
        if (nl >= NLFM) return PartEnd::Finish;
        moveTo(nl + 1);
        continue;
      case '(':
        if (query() && text_.find(')', static_cast<std::size_t>(nl)) == std::string_view::npos) {
          stopReport("No ')'  after '('  found");
          return PartEnd::Stop;
        }
        if (!KOpen()) return PartEnd::Stop;
        if (KFinFm) return PartEnd::Finish;
        continue;
      case '<': {
        const std::size_t close = text_.find('>', static_cast<std::size_t>(nl));
        if (close == std::string_view::npos) {
          report("Error in FormJC after < ");
          return PartEnd::Finish;
        }
        const int gt = static_cast<int>(close) + 1;
        if (gt >= NLFM) {
          moveTo(gt);
          KFinFm = true;
          return PartEnd::Finish;
        }
        moveTo(gt + 1);
        continue;
      }
      case ',':
        if (kk == 1) return PartEnd::Next;
        report("Error: Comma appeared at kk > 1 level");
        if (query()) {
          stopReport("Error: Comma appeared at kk > 1 level");
          return PartEnd::Stop;
        }
        return PartEnd::Finish;
      default: {
        std::string msg = "Unexpected Character appeared: ";
        msg += c;
        report(msg);
        if (query()) return PartEnd::Next;
        msg = "Error in Chemical Formula : ";
        msg += text_;
        report(msg);
        return PartEnd::Stop;
      }
    }
  }
}

// One element symbol at the current capital letter and its coefficient.
bool FormulaParser::ElemRead() {
  const char first = aw;
  char second = 0;
  float coefficient = 1.0f;
  bool atEnd = false;
  if (nl == NLFM) {
    atEnd = true;
  } else {
    const char next = charAt(nl + 1);
    if (isLetter(next)) {
      // Both letters are used, the second made small ("CL" reads as Cl).
      second = toLowerLetter(next);
      if (nl + 1 == NLFM) {
        atEnd = true;
      } else {
        // The character after the pair is read normally, also when it is the
        // last one, so a final ")" still closes its group.
        moveTo(nl + 2);
      }
    } else {
      moveTo(nl + 1);
    }
  }
  const int number = elements_.find(first, second);
  const int slot = number != 0 ? number : ParsedFormula::kUnlisted;
  if (atEnd) {
    KFinFm = true;
  } else if (isDigitOrPoint(aw)) {
    coefficient = RdDigit(false);
  } else if (query() && aw == 'X') {
    amountAt(kk, slot) += 1.0f;
    report("Error in Chemical Formula at ElemRead : ");
    return false;
  }
  amountAt(kk, slot) += coefficient;
  return true;
}

// An opening parenthesis: a new level, or a sign group such as (2-) skipped whole.
bool FormulaParser::KOpen() {
  ++kk;
  if (kk > 3) {
    report("Error: kk > 3");
    return false;
  }
  auto& level = formula_.A[static_cast<std::size_t>(kk)];
  for (std::size_t e = 1; e <= 104; ++e) level[e] = 0.0f;
  if (nl == NLFM) {
    KFinFm = true;
    kOpenError();
    return true;
  }
  moveTo(nl + 1);
  if (isUpperLetter(aw) || aw == '(') return true;
  bool digit = false;
  if (isDigitOrPoint(aw)) {
    if (nl == NLFM) {
      KFinFm = true;
      kOpenError();
      return true;
    }
    moveTo(nl + 1);
    digit = true;
  }
  // The checker takes only "-" after a digit: (2+) is a fault there, (+) is not.
  if (aw == '-' || (aw == '+' && (query() || !digit))) {
    const std::size_t close = text_.find(')', static_cast<std::size_t>(nl));
    if (close == std::string_view::npos) {
      KFinFm = true;
      kOpenError();
      return true;
    }
    --kk;
    const int at = static_cast<int>(close) + 1;
    if (at == NLFM) {
      moveTo(at);
      KFinFm = true;
    } else {
      moveTo(at + 1);
    }
    return true;
  }
  // The level stays open; the driver goes on with the current character.
  kOpenError();
  return true;
}

// A closing parenthesis: reads the group's factor and adds the group into the
// level below.
bool FormulaParser::KClose() {
  if (kk < 2) {
    report("Error in KClose ");
    if (query()) reporter_.traceLine("Error in KClose ");
    return false;
  }
  float factor = 1.0f;
  if (nl == NLFM) {
    KFinFm = true;
  } else {
    moveTo(nl + 1);
    if (query()) {
      // x or X reads as the digit 1, so x2 gives 12.
      if (aw == 'x' || aw == 'X')
        factor = RdDigit(true);
      else if (isDigitOrPoint(aw))
        factor = RdDigit(false);
    } else if (aw == 'X' || aw == '-') {
      if (nl == NLFM)
        KFinFm = true;
      else
        moveTo(nl + 1);
    } else if (isDigitOrPoint(aw)) {
      factor = RdDigit(false);
    }
  }
  --kk;
  addLevel(kk + 1, kk, factor);
  return true;
}

// A number from the current character: digits and at most one point. A "-"
// after it is used up; ")", "," and "<" are left for the caller.
float FormulaParser::RdDigit(bool startsAsOne) {
  digits_.clear();
  bool point = false;
  int i = nl;
  if (startsAsOne) {
    digits_ += '1';
    ++i;
  }
  for (; i <= NLFM; ++i) {
    const char c = charAt(i);
    if (!isDigitOrPoint(c)) break;
    if (c == '.') {
      if (point) {
        moveTo(i);
        numberError();
        return numberValue();
      }
      point = true;
    }
    digits_ += c;
  }
  if (i > NLFM) {
    moveTo(NLFM);
    KFinFm = true;
    // A lone "." ending the text counts 1 in the query program ("1."), 0 in the checker.
    if (digits_ == ".") return query() ? 1.0f : 0.0f;
    return numberValue();
  }
  moveTo(i);
  if (aw == '-') {
    if (nl < NLFM)
      moveTo(nl + 1);
    else if (query())
      numberError();
    else
      KFinFm = true;
  } else if (aw != ')' && aw != ',' && aw != '<') {
    numberError();
  }
  return numberValue();
}

}  // namespace lyrd
