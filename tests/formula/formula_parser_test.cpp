#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shared/formula/formula_parser.h"
#include "shared/tables/element_symbols.h"

namespace lyrd {
namespace {

constexpr const char* kAcc = "CR903235";

// Records what the parser reports, in order: "E " for SbErr, "L " for a
// List1 line, "T " for a List2 line.
class RecordingReporter : public FormulaReporter {
 public:
  explicit RecordingReporter(std::string accession = kAcc) : accession_(std::move(accession)) {}
  void SbErr(std::string_view text) override { events.push_back("E " + std::string(text)); }
  void listLine(std::string_view line) override { events.push_back("L " + std::string(line)); }
  void traceLine(std::string_view line) override { events.push_back("T " + std::string(line)); }
  std::string_view accessionNumber() const override { return accession_; }
  std::vector<std::string> events;

 private:
  std::string accession_;
};

// Expected amounts of level 0 by symbol; "?" is the slot of unlisted symbols.
using Amounts = std::vector<std::pair<std::string, float>>;
using Events = std::vector<std::string>;

int slotOf(const std::string& symbol) {
  return symbol == "?" ? ParsedFormula::kUnlisted : elementNumber(symbol);
}

void expectLevel0(const ParsedFormula& f, const Amounts& expected, const std::string& where) {
  std::array<float, ParsedFormula::kSlots> want{};
  for (const auto& [symbol, value] : expected) {
    const int slot = slotOf(symbol);
    ASSERT_NE(slot, 0) << symbol;
    want[static_cast<std::size_t>(slot)] = value;
  }
  for (int slot = 0; slot < ParsedFormula::kSlots; ++slot)
    EXPECT_FLOAT_EQ(f.at(0, slot), want[static_cast<std::size_t>(slot)])
        << where << ": slot " << slot << " (" << elementSymbol(slot) << ")";
}

struct ParseRun {
  ParsedFormula formula;
  Events events;
};

ParseRun parse(FormulaCopy copy, std::string_view text) {
  RecordingReporter reporter;
  FormulaParser parser(copy, reporter);
  parser.ChkForm(text);
  return {parser.result(), reporter.events};
}

// One formula through both copies.
struct BothCase {
  const char* formula;
  Amounts query;
  Events queryEvents;
  Amounts checker;
  Events checkerEvents;
};

void runBoth(const std::vector<BothCase>& cases) {
  for (const BothCase& c : cases) {
    const ParseRun q = parse(FormulaCopy::Query, c.formula);
    expectLevel0(q.formula, c.query, std::string("query ") + c.formula);
    EXPECT_EQ(q.events, c.queryEvents) << "query " << c.formula;
    const ParseRun k = parse(FormulaCopy::Checker, c.formula);
    expectLevel0(k.formula, c.checker, std::string("checker ") + c.formula);
    EXPECT_EQ(k.events, c.checkerEvents) << "checker " << c.formula;
  }
}

TEST(FormulaParser, SoundFormulasGiveTheSameAmountsInBothCopies) {
  const std::vector<std::pair<const char*, Amounts>> cases = {
      {"Cu-S-O4,5 H2-O", {{"Cu", 1}, {"S", 1}, {"O", 9}, {"H", 10}}},
      {"  Cu-S-O4,5 H2-O  ", {{"Cu", 1}, {"S", 1}, {"O", 9}, {"H", 10}}},
      {"", {}},
      {"   ", {}},
      {"(N-H4)2-S-O4", {{"N", 2}, {"H", 8}, {"S", 1}, {"O", 4}}},
      {"K-(Al-(O-H)2)3", {{"K", 1}, {"Al", 3}, {"O", 6}, {"H", 6}}},
      {"Ba-(S-O4)(2-)", {{"Ba", 1}, {"S", 1}, {"O", 4}}},
      {"(S-O4)(2-)", {{"S", 1}, {"O", 4}}},
      {"Na-(+)-Cl", {{"Na", 1}, {"Cl", 1}}},
      {"Fe-O1.5", {{"Fe", 1}, {"O", 1.5f}}},
      {"O2.5", {{"O", 2.5f}}},
      {"O.-H", {{"H", 1}}},  // a lone "." in the middle counts 0
      {"CL-CO", {{"Cl", 1}, {"Co", 1}}},  // the second letter is made small
      {"Ca-(O-H)", {{"Ca", 1}, {"O", 1}, {"H", 1}}},
      {"Ca-(O-Cl)", {{"Ca", 1}, {"O", 1}, {"Cl", 1}}},  // final ")" after a two-letter symbol
      {"Ca-(O-Cl)2", {{"Ca", 1}, {"O", 2}, {"Cl", 2}}},
      {"Ca-(O-H)-", {{"Ca", 1}, {"O", 1}, {"H", 1}}},
      {"Fe-<alpha>-O", {{"Fe", 1}, {"O", 1}}},
      {"Fe-O<x>", {{"Fe", 1}, {"O", 1}}},
      {"2 H2-O", {{"H", 4}, {"O", 2}}},
      {"0.5 Fe-O,O", {{"Fe", 0.5f}, {"O", 1.5f}}},
      {"Na-Cl2", {{"Na", 1}, {"Cl", 2}}},
      {"D2-O", {{"D", 2}, {"O", 1}}},
      {"Fe,", {{"Fe", 1}}},
      {"Cu-S-O4,,H2-O", {{"Cu", 1}, {"S", 1}, {"O", 5}, {"H", 2}}},
  };
  for (const auto& [formula, amounts] : cases) {
    for (FormulaCopy copy : {FormulaCopy::Query, FormulaCopy::Checker}) {
      const ParseRun r = parse(copy, formula);
      expectLevel0(r.formula, amounts, formula);
      EXPECT_TRUE(r.events.empty()) << formula << ": " << (r.events.empty() ? "" : r.events.front());
    }
  }
}

TEST(FormulaParser, FaultsAsEachCopyReportsThem) {
  const std::string pfer = std::string("E PFER: ") + kAcc + " ";
  runBoth({
      // A composition in percent is not parsed.
      {"Fe 50%-Ni 50%", {}, {pfer + "KWTP = 1  at start"}, {}, {}},
      // A fourth level.
      {"K-(Al-(O-(H)2)2)3", {}, {"E Error: kk > 3"}, {}, {"E Error: kk > 3"}},
      {"Fe-(O-(H-(D)))", {}, {"E Error: kk > 3"}, {}, {"E Error: kk > 3"}},
      // ")" with no open "(".
      {"Ca-O)", {}, {"E Error in KClose ", "T Error in KClose "}, {}, {"E Error in KClose "}},
      {"Fe-Cl,Ca-O)", {{"Fe", 1}, {"Cl", 1}}, {"E Error in KClose ", "T Error in KClose "},
       {{"Fe", 1}, {"Cl", 1}}, {"E Error in KClose "}},
      // Factor of exactly 1: the query program meets the blank as a character.
      {"1 H2-O", {{"H", 2}, {"O", 1}}, {"E Unexpected Character appeared:  "}, {{"H", 2}, {"O", 1}}, {}},
      // A second point in a factor.
      {"1.2.3 Fe", {},
       {"E More than 2 decimal points : 1.2.3 Fe", pfer + "More than 2 decimal points : 1.2.3 Fe"},
       {{"Fe", 1.2f}}, {"E More than 2 decimal points : 1.2.3 Fe"}},
      // No blank after the factor.
      {"2Fe-O", {},
       {"E PFA2: No Blank after Multiplicity Factor", pfer + "PFA2: No Blank after Multiplicity Factor"},
       {{"Fe", 2}, {"O", 2}}, {"E No Blank after Multiplicity Factor"}},
      // A factor that ends the text.
      {"Fe,2", {{"Fe", 1}}, {pfer}, {{"Fe", 1}}, {"E Error in Chemical Formula : Fe,2"}},
      // ... reported with the last message of this formula.
      {"Fe-x,2", {{"Fe", 1}}, {"E Unexpected Character appeared: x", pfer + "Unexpected Character appeared: x"},
       {}, {"E Unexpected Character appeared: x", "E Error in Chemical Formula : Fe-x,2"}},
      // A digit where an item is expected.
      {"Fe-2O", {}, {pfer + "ChkFm: PFC: Numeric Character not allowed here : 2"}, {},
       {"E PFC: Numeric Character not allowed here : 2", "E Unexpected Character appeared: 2",
        "E Error in Chemical Formula : Fe-2O"}},
      // "(" with no ")": the checker leaves the group open to the end.
      {"Ca-(O-H", {}, {pfer + "No ')'  after '('  found"}, {{"Ca", 1}}, {}},
      {"Fe-(", {}, {pfer + "No ')'  after '('  found"}, {{"Fe", 1}}, {"E Error in ChemForm at KOpen"}},
      {"Fe-(-", {}, {pfer + "No ')'  after '('  found"}, {{"Fe", 1}}, {"E Error in ChemForm at KOpen"}},
      // A bad character after "(".
      {"Ca-(o)", {{"Ca", 1}},
       {std::string("E Err at KOpen : nl, aw = 5 o ") + kAcc, "E Unexpected Character appeared: o",
        "E Error in KClose ", "T Error in KClose "},
       {}, {"E Error in ChemForm at KOpen", "E Unexpected Character appeared: o", "E Error in Chemical Formula : Ca-(o)"}},
      // Sign groups: the checker takes only "-" after a digit.
      {"Na-(2+)-Cl", {{"Na", 1}, {"Cl", 1}}, {}, {{"Na", 1}, {"Cl", 1}}, {"E Error in ChemForm at KOpen"}},
      // "<" with no ">": the part ends and reading finishes.
      {"Fe-<abc-O,Ni", {{"Fe", 1}}, {"E Error in FormJC after < "}, {{"Fe", 1}}, {"E Error in FormJC after < "}},
      // "," inside parentheses.
      {"Ca-(Fe,O)", {},
       {"E Error: Comma appeared at kk > 1 level", pfer + "Error: Comma appeared at kk > 1 level"},
       {{"Ca", 1}}, {"E Error: Comma appeared at kk > 1 level"}},
      // Any other character: the query program goes on with the next part.
      {"Fe*O-Cl", {{"Fe", 1}, {"O", 1}, {"Cl", 1}}, {"E Unexpected Character appeared: *"}, {},
       {"E Unexpected Character appeared: *", "E Error in Chemical Formula : Fe*O-Cl"}},
      {"Fe O", {{"Fe", 1}, {"O", 1}}, {"E Unexpected Character appeared:  "}, {},
       {"E Unexpected Character appeared:  ", "E Error in Chemical Formula : Fe O"}},
      // Number faults: reported, the number read so far is used.
      {"Fe2Cl", {{"Fe", 2}, {"Cl", 1}}, {std::string("L ACSS=") + kAcc, "E Err: nl,dg,aw= 4 2 C"},
       {{"Fe", 2}, {"Cl", 1}}, {"E Error in Reading Digital DataC"}},
      {"Fe2 O", {{"Fe", 2}, {"O", 1}},
       {std::string("L ACSS=") + kAcc, "E Err: nl,dg,aw= 4 2  ", "E Unexpected Character appeared:  "}, {},
       {"E Error in Reading Digital Data ", "E Unexpected Character appeared:  ", "E Error in Chemical Formula : Fe2 O"}},
      {"Fe2.5.1-O", {}, {std::string("L ACSS=") + kAcc, "E Err: nl,dg,aw= 6 2.5 .",
                         pfer + "ChkFm: PFC: Numeric Character not allowed here : ."},
       {}, {"E Error in Reading Digital Data.", "E PFC: Numeric Character not allowed here : .",
            "E Unexpected Character appeared: .", "E Error in Chemical Formula : Fe2.5.1-O"}},
      // "-" ending the text after a number.
      {"Fe2-", {{"Fe", 2}}, {std::string("L ACSS=") + kAcc, "E Err: nl,dg,aw= 4 2 -"}, {{"Fe", 2}}, {}},
      // A "." ending the text as a coefficient or factor.
      {"H2-O.", {{"H", 2}, {"O", 1}}, {}, {{"H", 2}}, {}},
      {"Ca-(O-H).", {{"Ca", 1}, {"O", 1}, {"H", 1}}, {}, {{"Ca", 1}}, {}},
      // x or X after ")": the query program reads the digit 1.
      {"(S-O4)x2", {{"S", 12}, {"O", 48}}, {}, {},
       {"E Unexpected Character appeared: x", "E Error in Chemical Formula : (S-O4)x2"}},
      {"(S-O4)X", {{"S", 1}, {"O", 4}}, {}, {{"S", 1}, {"O", 4}}, {}},
      {"(S-O4)X-Na", {{"S", 1}, {"O", 4}, {"Na", 1}}, {}, {{"S", 1}, {"O", 4}, {"Na", 1}}, {}},
      {"(S-O4)X2", {{"S", 12}, {"O", 48}}, {}, {},
       {"E PFC: Numeric Character not allowed here : 2", "E Unexpected Character appeared: 2",
        "E Error in Chemical Formula : (S-O4)X2"}},
      // Capital X after an element symbol: the query program stops, the
      // checker reads X as an unlisted symbol.
      {"Ca-ClX", {}, {"E Error in Chemical Formula at ElemRead : "}, {{"Ca", 1}, {"Cl", 1}, {"?", 1}}, {}},
      {"Ca-ClX2-O", {}, {"E Error in Chemical Formula at ElemRead : "}, {{"Ca", 1}, {"Cl", 1}, {"?", 2}, {"O", 1}}, {}},
      // Unlisted symbols reach level 0 only in the checker.
      {"N-H4", {{"N", 1}, {"H", 4}}, {}, {{"N", 1}, {"H", 4}}, {}},
      {"NH4", {}, {}, {{"?", 4}}, {}},
      {"Qq-(Qq)2", {}, {}, {{"?", 3}}, {}},
  });
}

TEST(FormulaParser, MendedLastCharacterAfterTwoLetterSymbol) {
  // The character after a two-letter symbol is read also when it ends the
  // text: a final ")" closes its group, a final small letter is reported.
  runBoth({
      {"Ca-(O-Cl)", {{"Ca", 1}, {"O", 1}, {"Cl", 1}}, {}, {{"Ca", 1}, {"O", 1}, {"Cl", 1}}, {}},
      {"K-(Al-(O-Cl)2)", {{"K", 1}, {"Al", 1}, {"O", 2}, {"Cl", 2}}, {}, {{"K", 1}, {"Al", 1}, {"O", 2}, {"Cl", 2}}, {}},
      {"Ca-Clx", {{"Ca", 1}, {"Cl", 1}}, {"E Unexpected Character appeared: x"}, {},
       {"E Unexpected Character appeared: x", "E Error in Chemical Formula : Ca-Clx"}},
      {"Ca-Cl3", {{"Ca", 1}, {"Cl", 3}}, {}, {{"Ca", 1}, {"Cl", 3}}, {}},
      {"Ca-Cl.", {{"Ca", 1}, {"Cl", 1}}, {}, {{"Ca", 1}}, {}},
  });
}

TEST(FormulaParser, PartsAddedBeforeAStopStayAndWorkingLevelsHoldTheRest) {
  RecordingReporter reporter;
  FormulaParser parser(FormulaCopy::Query, reporter);
  parser.ChkForm("Ca-ClX");
  // The query program adds 1 for the element before the X, at the part's level.
  EXPECT_FLOAT_EQ(parser.result().at(1, elementNumber("Cl")), 1.0f);
  EXPECT_FLOAT_EQ(parser.result().at(1, elementNumber("Ca")), 1.0f);
  EXPECT_FLOAT_EQ(parser.result().amount(elementNumber("Cl")), 0.0f);
  // The query copy keeps unlisted symbols at the part's level only.
  parser.ChkForm("NH4");
  EXPECT_FLOAT_EQ(parser.result().at(1, ParsedFormula::kUnlisted), 4.0f);
  EXPECT_FLOAT_EQ(parser.result().at(0, ParsedFormula::kUnlisted), 0.0f);
}

TEST(FormulaParser, EachFormulaStartsAfresh) {
  RecordingReporter reporter;
  FormulaParser parser(FormulaCopy::Query, reporter);
  parser.ChkForm("Fe*O");
  parser.ChkForm("Fe,2");
  // The factor report names only a message of this formula.
  ASSERT_EQ(reporter.events.size(), 2u);
  EXPECT_EQ(reporter.events[1], std::string("E PFER: ") + kAcc + " ");
  parser.ChkForm("Cu-S-O4");
  expectLevel0(parser.result(), {{"Cu", 1}, {"S", 1}, {"O", 4}}, "third formula");
  parser.ChkForm("");
  expectLevel0(parser.result(), {}, "empty formula");
}

TEST(FormulaParser, AccessionNumberOfTheHost) {
  RecordingReporter reporter("");
  FormulaParser parser(FormulaCopy::Query, reporter);
  parser.ChkForm("Fe%");
  parser.ChkForm("Fe2Cl");
  EXPECT_EQ(reporter.events, (Events{"E PFER:  KWTP = 1  at start", "L ACSS=", "E Err: nl,dg,aw= 4 2 C"}));
}

TEST(ElementIndex, QueryTableMatchesTheSymbolTable) {
  const ElementIndex& index = ElementIndex::queryTable();
  for (char a = 'A'; a <= 'Z'; ++a) {
    const char one[1] = {a};
    EXPECT_EQ(index.find(a, 0), elementNumber(std::string_view(one, 1))) << a;
    for (char b = 'a'; b <= 'z'; ++b) {
      const char two[2] = {a, b};
      EXPECT_EQ(index.find(a, b), elementNumber(std::string_view(two, 2))) << a << b;
    }
  }
  EXPECT_EQ(index.find('D', 0), 104);
  EXPECT_EQ(index.find('a', 0), 0);
  EXPECT_EQ(index.find('C', 'L'), 0);
}

TEST(ElementIndex, CheckerTableComesFromItsElementData) {
  // A checker table where number 1 is written "Q" and 2 repeats "Fe": the
  // first number bearing a symbol wins.
  auto symbols = [](int n) -> std::string_view {
    if (n == 1) return "Q";
    if (n == 2) return "Fe";
    return elementSymbol(n);
  };
  const ElementIndex index(symbols);
  std::vector<std::string> messages;
  CheckerFormulaReporter reporter([&](std::string_view t) { messages.emplace_back(t); });
  FormulaParser parser(FormulaCopy::Checker, reporter, index);
  parser.ChkForm("Q2-Fe-H");
  EXPECT_FLOAT_EQ(parser.result().amount(1), 2.0f);
  EXPECT_FLOAT_EQ(parser.result().amount(2), 1.0f);
  EXPECT_FLOAT_EQ(parser.result().amount(26), 0.0f);
  EXPECT_FLOAT_EQ(parser.result().at(0, ParsedFormula::kUnlisted), 1.0f);  // H is not in this table
  parser.ChkForm("Fe-2O");
  EXPECT_EQ(messages, (std::vector<std::string>{"PFC: Numeric Character not allowed here : 2",
                                                "Unexpected Character appeared: 2",
                                                "Error in Chemical Formula : Fe-2O"}));
}

}  // namespace
}  // namespace lyrd
