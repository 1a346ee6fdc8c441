/*
 * Checks how a typed chemical formula becomes search criteria: amounts and condition letters by
 * element, the exclusive flag and the limit on elements. The tables of cases go through runCases,
 * which reads each question with ChemQ, copies the amounts with copyQuestionAmounts and then
 * compares criteria and traced lines. The copy has to come between reading and comparing, because
 * the expected amounts are those after it. The last two tests cover reuse of one criteria object
 * and the outer call analyseFormulaQuestion, which trims the text first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "query/search/formula_question.h"
#include "recording_sink.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::query {
namespace {

using Amounts = std::vector<std::pair<std::string, float>>;
using Conditions = std::vector<std::pair<std::string, char>>;

struct QuestionCase {
  const char* question;
  Amounts amounts;        // non-zero QAmount after GO's copy
  Conditions conditions;  // every QCond that is set
  int exclusive;
  int maxElements;
  std::string error;      // the one SbErr text, or empty
};

// Compares all elements, not just the listed ones: those a case leaves out are expected to be 0,
// so an amount or letter stored under a wrong element fails too.
void expectCriteria(const FormulaCriteria& c, const QuestionCase& k) {
  // Element numbers serve as indexes and start at 1, so 105 places hold the elements 1 to 104 and
  // place 0 stays unused.
  std::array<float, 105> want{};
  for (const auto& [symbol, value] : k.amounts) want[static_cast<std::size_t>(elementNumber(symbol))] = value;
  std::array<char, 105> cond{};
  for (const auto& [symbol, letter] : k.conditions) cond[static_cast<std::size_t>(elementNumber(symbol))] = letter;
  for (int e = 1; e <= 104; ++e) {
    const auto i = static_cast<std::size_t>(e);
    EXPECT_FLOAT_EQ(c.QAmount[i], want[i]) << k.question << ": " << elementSymbol(e);
    EXPECT_EQ(c.QCond[i], cond[i]) << k.question << ": " << elementSymbol(e);
  }
  // NQC counts elements with an amount, each once: Ag2-Ag3 gives 1, and AgP, which sets a
  // condition but no amount, gives 0.
  EXPECT_EQ(c.NQC, static_cast<std::int16_t>(k.amounts.size())) << k.question;
  EXPECT_EQ(c.ExclusiveFormula, k.exclusive) << k.question;
  EXPECT_EQ(c.MaxElements, k.maxElements) << k.question;
}

void runCases(const std::vector<QuestionCase>& cases) {
  for (const QuestionCase& k : cases) {
    RecordingSink sink;
    FormulaCriteria c;
    ChemQ(k.question, c, sink);
    copyQuestionAmounts(c);
    expectCriteria(c, k);
    // The question is traced before it is read, so this line comes first even when the reading
    // fails. Comparing the whole list also shows that a fault is reported once and a good question
    // reports none.
    std::vector<std::string> lines = {"L ChemQ: FMW = " + std::string(k.question)};
    if (!k.error.empty()) lines.push_back("E " + k.error);
    EXPECT_EQ(sink.lines, lines) << k.question;
  }
}

TEST(ChemQ, ElementsConditionsAndGroups) {
  // Amounts of a repeated element add up, so Ag2-Ag3 gives 5. A factor after a group multiplies
  // each member, so (Si-O4)1.5m gives Si 1.5 and O 4 × 1.5 = 6, and its letter goes to each
  // member. X turns the exclusive flag to 0; E3 sets the limit to 3 and adds no element.
  runCases({
      {"Ag-Cl-O2P", {{"Ag", 1}, {"Cl", 1}, {"O", 2}}, {{"O", 'P'}}, 1, 0, ""},
      {"Mg-S-O4", {{"Mg", 1}, {"S", 1}, {"O", 4}}, {}, 1, 0, ""},
      {"Ag2m-Cl0.5Z", {{"Ag", 2}, {"Cl", 0.5f}}, {{"Ag", 'M'}, {"Cl", 'Z'}}, 1, 0, ""},
      {"Ag,Cl", {{"Ag", 1}, {"Cl", 1}}, {}, 1, 0, ""},
      {"Ag-", {{"Ag", 1}}, {}, 1, 0, ""},
      {"Ag2-Ag3", {{"Ag", 5}}, {}, 1, 0, ""},
      {"CL-O", {{"Cl", 1}, {"O", 1}}, {}, 1, 0, ""},
      // A condition letter without a coefficient leaves the amount 0.
      {"AgP", {}, {{"Ag", 'P'}}, 1, 0, ""},
      {"AgP-Cl", {{"Cl", 1}}, {{"Ag", 'P'}}, 1, 0, ""},
      // Groups.
      {"(Si-O4)2-Al", {{"Si", 2}, {"O", 8}, {"Al", 1}}, {}, 1, 0, ""},
      {"(Si-O4)2P", {{"Si", 2}, {"O", 8}}, {{"Si", 'P'}, {"O", 'P'}}, 1, 0, ""},
      {"(Si-O4)1.5m-Na", {{"Si", 1.5f}, {"O", 6}, {"Na", 1}}, {{"Si", 'M'}, {"O", 'M'}}, 1, 0, ""},
      {"(Si-O4)P", {}, {{"Si", 'P'}, {"O", 'P'}}, 1, 0, ""},
      {"Al-(O-H)", {{"Al", 1}, {"O", 1}, {"H", 1}}, {}, 1, 0, ""},
      {"(O-H)-(O-H)2", {{"O", 3}, {"H", 3}}, {}, 1, 0, ""},
      // X and E, and the elements that merely begin with those letters.
      {"Ag-Cl-X", {{"Ag", 1}, {"Cl", 1}}, {}, 0, 0, ""},
      {"Ag-Cl-E3", {{"Ag", 1}, {"Cl", 1}}, {}, 1, 3, ""},
      {"E12", {}, {}, 1, 12, ""},
      {"X", {}, {}, 0, 0, ""},
      {"Xe-F2", {{"Xe", 1}, {"F", 2}}, {}, 1, 0, ""},
      {"XE-F2", {{"Xe", 1}, {"F", 2}}, {}, 1, 0, ""},
      {"Er-Es-Eu", {{"Er", 1}, {"Es", 1}, {"Eu", 1}}, {}, 1, 0, ""},
  });
}

TEST(ChemQ, FaultsStopTheReadingAndKeepWhatWasRead) {
  // Parts before the fault keep their amounts, while the faulty part adds none: Ag-Cl2.5.1 leaves
  // Ag alone, and an unclosed or faulty group leaves none of its members. A condition letter
  // already read does stay, as in Ag2Pq. The nl in a message counts characters from 1, so Ag- Cl
  // fails at 4, the blank.
  runCases({
      {"Ag Cl", {}, {}, 1, 0, "RPK1: Error in FMW Ag Cl"},
      {"Ag- Cl", {{"Ag", 1}}, {}, 1, 0, "Error : nl, FMW = 4  Ag- Cl"},
      {"Ag--Cl", {{"Ag", 1}}, {}, 1, 0, "Error : nl, FMW = 4  Ag--Cl"},
      {"-Ag", {}, {}, 1, 0, "Error : nl, FMW = 1  -Ag"},
      {"ag", {}, {}, 1, 0, "Error : nl, FMW = 1  ag"},
      {"Ag-Qq-Cl", {{"Ag", 1}}, {}, 1, 0, "RPC11: Error in Chemical SymbolAg-Qq-Cl"},
      {"Mg-OP", {{"Mg", 1}}, {}, 1, 0, "RPC11: Error in Chemical SymbolMg-OP"},
      {"Ag-Q", {{"Ag", 1}}, {}, 1, 0, "Error after RPC41: Error in Chemical SymbolAg-Q"},
      {"X-Ag", {}, {}, 0, 0, "Error after RPC41: Error in Chemical SymbolX-Ag"},
      {"Ag-E", {{"Ag", 1}}, {}, 1, 0, "Error after RPC4, no numerals after 'E' Ag-E"},
      {"Ag-E3-Cl", {{"Ag", 1}}, {}, 1, 0, "Error after RPC41, only numerals after 'E' Ag-E3-Cl"},
      {"Ag-Cl2.5.1", {{"Ag", 1}}, {}, 1, 0, "More thn 2 '.' appeared" + std::string("Ag-Cl2.5.1")},
      {"Ag2x", {}, {}, 1, 0, "RPK1: Error in FMW Ag2x"},
      {"Ag2,Cl", {}, {}, 1, 0, "RPK1: Error in FMW Ag2,Cl"},
      {"Ag2Pq", {}, {{"Ag", 'P'}}, 1, 0, "Error in FMW Ag2Pq"},
      {"AgPq", {}, {{"Ag", 'P'}}, 1, 0, "Error in FMW AgPq"},
      {"Ag-(Si-O4", {{"Ag", 1}}, {}, 1, 0, "ChmQ: no ')' was found after '(' Ag-(Si-O4"},
      {"(Si-Qq)", {}, {}, 1, 0, "RPKC: Error in Chemical SymbolSi-Qq"},
      {"(Si-Q)", {}, {}, 1, 0, "Error in Chemical SymbolSi-Q"},
      {"((Si))", {}, {}, 1, 0, "Error after RPKC1, Element Symbol required, FMW = ((Si))"},
      {"Na-()", {{"Na", 1}}, {}, 1, 0, "Error after RPKC1, Element Symbol required, FMW = Na-()"},
      {"(Si2.2.)", {}, {}, 1, 0, "More than two '.' appeared(Si2.2.)"},
      {"(Si2P)", {}, {}, 1, 0, "Error after RPCN1, FMW = (Si2P)"},
      {"(Si,O)", {}, {}, 1, 0, "Error after RPCN1, FMW = (Si,O)"},
      {"(O-H-)", {}, {}, 1, 0, "Error in FMW (O-H-)"},
      {"(Si)2.2.", {}, {}, 1, 0, "More than two '.' appeared(Si)2.2."},
      {"(Si)2Pq", {}, {{"Si", 'P'}}, 1, 0, "Error after RPKN3, FMW = (Si)2Pq"},
      {"(Si)2Z", {}, {}, 1, 0, "RPK1: Error in FMW (Si)2Z"},
      {"(Si)x", {}, {}, 1, 0, "RPK1: Error in FMW (Si)x"},
  });
}

TEST(ChemQ, EachQuestionStartsFromClearedCriteria) {
  RecordingSink sink;
  FormulaCriteria c;
  ChemQ("Ag2P-Cl-E3", c, sink);
  ChemQ("Ag-Cl", c, sink);
  copyQuestionAmounts(c);
  // The first question left Ag at 2 with condition P and a limit of 3. All three must be gone, or
  // they would narrow the second search.
  expectCriteria(c, {"Ag-Cl", {{"Ag", 1}, {"Cl", 1}}, {}, 1, 0, ""});
  ChemQ("X", c, sink);
  ChemQ("Na", c, sink);
  copyQuestionAmounts(c);
  // X had set the exclusive flag to 0; a question without X must bring it back to 1.
  expectCriteria(c, {"Na", {{"Na", 1}}, {}, 1, 0, ""});
}

TEST(FormulaQuestion, GoTrimsTheQuestionAndCountsTheElements) {
  RecordingSink sink;
  FormulaCriteria c = analyseFormulaQuestion("  Ag-Cl-O2P  ", sink);
  EXPECT_EQ(c.KHC, 1);
  // Three elements are counted, not the four atoms of Ag-Cl-O2.
  EXPECT_EQ(c.NQC, 3);
  EXPECT_EQ(sink.lines, std::vector<std::string>{"L ChemQ: FMW = Ag-Cl-O2P"});

  RecordingSink none;
  // Blanks alone count as no question: KHC stays 0 and ChemQ traces nothing.
  c = analyseFormulaQuestion("   ", none);
  EXPECT_EQ(c.KHC, 0);
  EXPECT_EQ(c.NQC, 0);
  EXPECT_TRUE(none.lines.empty());

  // A question that reads nothing still counts as given.
  RecordingSink bad;
  c = analyseFormulaQuestion("ag", bad);
  EXPECT_EQ(c.KHC, 1);
  EXPECT_EQ(c.NQC, 0);
}

}  // namespace
}  // namespace lyrd::query
