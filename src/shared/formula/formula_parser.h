// The chemical formula parser both programs carry: element symbols joined by
// dashes, a coefficient after each symbol, up to two nested groups in
// parentheses with a factor, sign groups such as (2-) and <...> texts that are
// skipped, and comma-separated parts with a multiplicity factor
// ("Cu-S-O4,5 H2-O").
//
// One parser, two behaviours: the query program's copy and the checker's copy
// accept the same language and give the same amounts for sound formulas, but
// react differently to some faults; FormulaCopy chooses which.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace lyrd {

enum class FormulaCopy : std::uint8_t { Query, Checker };

// Amounts A(level, slot): level 0 the whole formula, level 1 the current part,
// levels 2 and 3 one and two open parentheses. Slots 1..104 are element
// numbers, 106 collects symbols not in the element table; 0, 105, 107 stay 0.
struct ParsedFormula {
  static constexpr int kLevels = 4;
  static constexpr int kSlots = 108;
  static constexpr int kUnlisted = 106;
  std::array<std::array<float, kSlots>, kLevels> A{};

  float amount(int element) const { return A[0][static_cast<std::size_t>(element)]; }
  float at(int level, int slot) const { return A[static_cast<std::size_t>(level)][static_cast<std::size_t>(slot)]; }
  void clear() { A = {}; }
};

// Element numbers by symbol (1..104) for the parser: a symbol is a capital
// letter, optionally followed by a small one; the first number bearing a symbol
// wins. The query program's table is ready made; the checker builds one from
// the symbol column of its element data.
class ElementIndex {
 public:
  // symbolOf(n) for n = 1..104.
  explicit ElementIndex(const std::function<std::string_view(int)>& symbolOf);
  // The query program's ElementSymbolTable (H..Lr, 104 = D).
  static const ElementIndex& queryTable();
  // Number of the symbol `first` followed by `second` (0 for a one-letter
  // symbol); 0 when no element bears it.
  int find(char first, char second) const {
    if (first < 'A' || first > 'Z') return 0;
    int col = 0;
    if (second != 0) {
      if (second < 'a' || second > 'z') return 0;
      col = second - 'a' + 1;
    }
    return numbers_[static_cast<std::size_t>((first - 'A') * 27 + col)];
  }

 private:
  std::array<std::int16_t, 26 * 27> numbers_{};
};

// Where the parser's messages go: the host's SbErr and, for the query program,
// the List1 "ACSS=" line, the List2 copy of the KClose error and the accession
// number of the entry being parsed.
class FormulaReporter {
 public:
  virtual ~FormulaReporter() = default;
  virtual void SbErr(std::string_view text) = 0;
  virtual void listLine(std::string_view /*line*/) {}
  virtual void traceLine(std::string_view /*line*/) {}
  virtual std::string_view accessionNumber() const { return {}; }
};

// The checker's reporter: its SbErr is a plain callback; no accession number.
class CheckerFormulaReporter : public FormulaReporter {
 public:
  explicit CheckerFormulaReporter(std::function<void(std::string_view)> sbErr) : sbErr_(std::move(sbErr)) {}
  void SbErr(std::string_view text) override {
    if (sbErr_) sbErr_(text);
  }

 private:
  std::function<void(std::string_view)> sbErr_;
};

// The parser with its cursor. A host keeps one for its whole life and calls
// ChkForm once per formula; ChkForm allocates nothing for sound formulas.
class FormulaParser {
 public:
  FormulaParser(FormulaCopy copy, FormulaReporter& reporter,
                const ElementIndex& elements = ElementIndex::queryTable());

  // Parses FMW (blanks at both ends ignored). Afterwards level 0 holds the
  // amounts; after a fault that stops the reading, the parts already added
  // stay and the current part is not added.
  void ChkForm(std::string_view FMW);

  const ParsedFormula& result() const { return formula_; }
  ParsedFormula& result() { return formula_; }
  FormulaCopy copy() const { return copy_; }

 private:
  enum class PartEnd { Next, Finish, Stop };
  bool query() const { return copy_ == FormulaCopy::Query; }
  char charAt(int n) const { return text_[static_cast<std::size_t>(n - 1)]; }
  void moveTo(int n) {
    nl = n;
    aw = charAt(n);
  }
  float& amountAt(int level, int slot) {
    return formula_.A[static_cast<std::size_t>(level)][static_cast<std::size_t>(slot)];
  }

  bool readFactor();
  PartEnd readItems();
  void addLevel(int from, int to, float factor);
  bool ElemRead();
  bool KOpen();
  bool KClose();
  float RdDigit(bool startsAsOne);

  void report(std::string_view text);
  void stopReport(std::string_view text);
  void kOpenError();
  void numberError();
  float numberValue() const;

  FormulaCopy copy_;
  FormulaReporter& reporter_;
  const ElementIndex& elements_;
  ParsedFormula formula_;

  // The shared cursor.
  std::string_view text_;
  int NLFM = 0;  // length of the trimmed text
  int nl = 0;    // number of the current character, 0 before the first
  char aw = 0;   // the current character
  int kk = 1;    // current level, 1 outside parentheses
  bool KFinFm = false;
  float PFF = 1;  // multiplicity factor of the current part
  std::string digits_;       // the number text RdDigit collects
  std::string lastMessage_;  // last message reported for this formula
};

}  // namespace lyrd
