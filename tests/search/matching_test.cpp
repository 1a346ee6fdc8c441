/*
 * Checks how a database entry is judged against a question made of a compound name, a formula and
 * space groups. The question texts are first analysed into criteria, while a RecordingSink keeps
 * the lines shown on the way. The criteria then go to formulaHit, to TestKH or to an EntryMatcher,
 * which answer 1 for a hit and 0 for a miss. An entry's hits start from firstHits of the criteria,
 * and the matcher keeps the formula and words it read last, so checks on those must follow the
 * call they belong to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/search/query_criteria.h"
#include "recording_sink.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::query {
namespace {

using Lines = std::vector<std::string>;

// A formula that reads well leaves one line in the sink, the "ChemQ" line, so a second line means
// that a fault was reported. The check does not stop the test: the criteria are returned either
// way.
FormulaCriteria question(const char* text) {
  RecordingSink sink;
  FormulaCriteria c = analyseFormulaQuestion(text, sink);
  EXPECT_EQ(sink.lines.size(), 1u) << text << ": the question should read without faults";
  return c;
}

// Writes the amounts straight into the slots that the parser would fill, so formulaHit can be
// tested without parsing. A symbol given twice keeps its last value; the amounts are not added.
ParsedFormula amounts(std::initializer_list<std::pair<const char*, float>> list) {
  ParsedFormula f;
  for (const auto& [symbol, value] : list) f.A[0][static_cast<std::size_t>(elementNumber(symbol))] = value;
  return f;
}

// The ratio entry / asked must lie strictly between 0.9 and 1.1. As a float, 9 / 10 is 0.89999998,
// below the double 0.9, and 4.4f / 4 is 1.10000002, above the double 1.1, so both miss. Forming
// the ratio in double, or comparing it with float bounds, would change results at these edges.
TEST(FormulaHit, RatioIsFormedInSinglePrecisionAgainstDoubleBounds) {
  struct Case {
    float entry;
    float asked;
    int hit;
  };
  const std::vector<Case> cases = {
      {1.0f, 1.0f, 1},   {0.91f, 1.0f, 1}, {1.09f, 1.0f, 1},  {0.9f, 1.0f, 0},  {1.1f, 1.0f, 0},
      {9.0f, 10.0f, 0},  {11.0f, 10.0f, 0}, {1.8f, 2.0f, 0},  {2.2f, 2.0f, 0},  {3.0f, 2.7f, 0},
      {1.9f, 2.0f, 1},
      // 2.7f / 3 rounds up to the float just above 0.9, which passes.
      {2.7f, 3.0f, 1},
      {0.0f, 1.0f, 0},   {4.4f, 4.0f, 0},  {4.39f, 4.0f, 1},
  };
  for (const Case& c : cases) {
    FormulaCriteria q;
    // The number of elements is compared before the amounts, so it has to agree with the single
    // element of the entry for the ratio to be reached.
    q.NQC = 1;
    q.ExclusiveFormula = 0;
    q.QAmount[static_cast<std::size_t>(elementNumber("O"))] = c.asked;
    ParsedFormula f = amounts({{"O", c.entry}});
    EXPECT_EQ(formulaHit(q, f), c.hit) << c.entry << " / " << c.asked;
  }
}

// P asks for at least the amount, M for at most and Z for exactly: Ag2.1 against Ag2Z misses
// although 2.1 / 2 = 1.05 would pass the plain ratio. X admits further elements, and E3 limits the
// entry to three elements in total. Amounts are summed over the whole entry, so Mg-S-O4,7 H2-O
// holds O 4 + 7 = 11 and H 7 x 2 = 14. A group's factor and condition reach its members: (Si-O4)2P
// asks for Si of at least 2 and O of at least 8.
TEST(FormulaHit, ConditionsCountsXAndE) {
  struct Case {
    const char* question;
    const char* entry;
    int hit;
  };
  const std::vector<Case> cases = {
      {"Ag-Cl-O2P", "Ag-Cl-O3", 1},
      {"Ag-Cl-O2P", "Ag-Cl-O2", 1},
      {"Ag-Cl-O2P", "Ag-Cl-O1.9", 0},
      {"Ag-Cl-O2P", "Ag-Cl-O3-H", 0},       // a fourth element
      {"Ag-Cl-O3", "Ag-Cl-O3", 1},
      {"Ag-Cl-O2.7", "Ag-Cl-O3", 0},        // 3 / 2.7 exceeds 1.1
      {"Mg-S-O4", "Mg-S-O4,7 H2-O", 0},     // H is not asked for
      {"Mg-S-O4-H", "Mg-S-O4,7 H2-O", 0},   // O 11 is far from 4
      {"Mg-S-O11-H14", "Mg-S-O4,7 H2-O", 1},
      {"Ag2Z-Cl", "Ag2-Cl", 1},
      {"Ag2Z-Cl", "Ag2.1-Cl", 0},
      {"Ag2Z-Cl", "Ag1.9-Cl", 0},
      {"Ag2M-Cl", "Ag1-Cl", 1},
      {"Ag2M-Cl", "Ag2-Cl", 1},
      {"Ag2M-Cl", "Ag3-Cl", 0},
      {"Ag2M-Cl-X", "Cl", 0},                // at most, but present
      {"Ag-Cl-X", "Ag-Cl-O3-H", 1},
      {"Ag-Cl-X", "Ag-O", 0},
      {"Ag-Cl-E3", "Ag-Cl-O3", 1},
      {"Ag-Cl-E3", "Ag-Cl", 1},
      {"Ag-Cl-E3", "Ag-Cl-O3-H", 0},
      {"Ag-Cl-E3", "Ag-O3-H", 0},           // Cl missing
      {"Xe-F2", "Xe-F2", 1},
      {"Xe-F2", "Xe-F2-O", 0},              // xenon allows no other element
      {"(Si-O4)2P-Al", "Al-Si3-O8", 1},
      {"(Si-O4)2P-Al", "Al-Si-O8", 0},
      {"AgP-Cl", "Cl", 1},                  // Ag has amount 0 and is neither counted nor tested
      {"AgP-Cl", "Ag-Cl", 0},
      {"Ag-Cl", "Ag-Cl%", 0},               // a percent composition parses to nothing
  };
  RecordingSink sink;
  QueryCriteria criteria;
  for (const Case& c : cases) {
    criteria.formula = question(c.question);
    EntryMatcher matcher(criteria, sink);
    EXPECT_EQ(matcher.formulaHit(c.entry, "CR000001"), c.hit) << c.question << " / " << c.entry;
  }
}

TEST(FormulaHit, CountFailsBeforeAnyElementIsCompared) {
  FormulaCriteria q = question("Ag-Cl");
  // The expectations below rest on two elements being asked, so the test stops here if that is not
  // so.
  ASSERT_EQ(q.NQC, 2);
  EXPECT_EQ(formulaHit(q, amounts({{"Ag", 1}, {"Cl", 1}, {"O", 1}})), 0);
  EXPECT_EQ(formulaHit(q, amounts({{"Ag", 1}, {"Cl", 1}})), 1);
  // Only slots 1..104 count.
  ParsedFormula f = amounts({{"Ag", 1}, {"Cl", 1}});
  f.A[0][ParsedFormula::kUnlisted] = 5;
  EXPECT_EQ(elementCount(f), 2);
  EXPECT_EQ(formulaHit(q, f), 1);
}

// A reported fault does not by itself make a miss: the line with CR000002 is written, yet Ca1O
// still hits. Ca-(O-Cl) misses because it has three elements where two are asked.
TEST(EntryMatcher, FormulaFaultsAreReportedWithTheEntrysNumber) {
  RecordingSink sink;
  QueryCriteria criteria;
  criteria.formula = question("Ca-O");
  EntryMatcher matcher(criteria, sink);
  EXPECT_EQ(matcher.formulaHit("Ca-O%", "CR000001"), 0);
  EXPECT_EQ(matcher.formulaHit("Ca1O", "CR000002"), 1);
  EXPECT_EQ(matcher.formulaHit("Ca-O)", "CR000003"), 0);
  EXPECT_EQ(matcher.formulaHit("Ca-(O-Cl)", "CR000004"), 0);
  // Reads the state left by the last entry, Ca-(O-Cl). This has to come before clearFormula, which
  // sets the amounts back to zero.
  EXPECT_EQ(matcher.EntryElementCount(), 3);
  EXPECT_EQ(sink.lines, (Lines{"E PFER: CR000001 KWTP = 1  at start", "L ACSS=CR000002",
                               "E Err: nl,dg,aw= 4 1 O", "E Error in KClose ", "T Error in KClose "}));
  EXPECT_FLOAT_EQ(matcher.parsedFormula().amount(elementNumber("Cl")), 1.0f);
  matcher.clearFormula();
  EXPECT_FLOAT_EQ(matcher.parsedFormula().amount(elementNumber("Cl")), 0.0f);
}

// A kind is asked when its count is above zero. In {0, 3, 1, 0, 1, 1} the name is not asked, so
// its hit of 0 is ignored and the entry is written.
TEST(TestKH, KindsAskedMustAllHitAndKindsNotAskedPlaceNoCondition) {
  struct Case {
    int NQN, NQC, NQS;
    int KHN, KHC, KHS;
    int KOut;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 1, 1, 1, 0},  // nothing asked: nothing is written
      {1, 0, 0, 1, 0, 0, 1},  {1, 0, 0, 0, 1, 1, 0},  {0, 2, 0, 0, 1, 0, 1},  {0, 2, 0, 1, 0, 1, 0},
      {0, 0, 3, 0, 0, 1, 1},  {0, 0, 3, 1, 1, 0, 0},  {2, 3, 1, 1, 1, 1, 1},  {2, 3, 1, 1, 0, 1, 0},
      {2, 3, 1, 0, 1, 1, 0},  {2, 3, 1, 1, 1, 0, 0},  {0, 3, 1, 0, 1, 1, 1},  {2, 0, 1, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    QueryCriteria q;
    q.name.NQN = static_cast<std::int16_t>(c.NQN);
    q.formula.NQC = static_cast<std::int16_t>(c.NQC);
    q.spaceGroups.NQS = static_cast<std::int16_t>(c.NQS);
    const EntryHits hits{static_cast<std::int16_t>(c.KHN), static_cast<std::int16_t>(c.KHC),
                         static_cast<std::int16_t>(c.KHS)};
    EXPECT_EQ(TestKH(q, hits), c.KOut) << c.NQN << c.NQC << c.NQS << " " << c.KHN << c.KHC << c.KHS;
  }
  // A refused question writes nothing.
  QueryCriteria refused;
  // With a space group asked and its hit at 1 the entry would otherwise be written, so the 0 comes
  // from the refusal.
  refused.spaceGroups.NQS = 25;
  refused.refusalText = "too many";
  EXPECT_EQ(TestKH(refused, {1, 1, 1}), 0);
}

SpaceGroupTable table() {
  SpaceGroupTable t;
  t.parse({"152 P3121", "154 P3221", "146 R3 h", "146 R3 r"});
  return t;
}

// The sink's lines show the order: name, formula, then space groups. A kind that is asked starts
// with a hit of 1, a kind left empty with 0.
TEST(AnalyseQuestions, GoAnalysesTheThreeQuestionsInOrder) {
  RecordingSink sink;
  const QueryCriteria c = analyseQuestions("QUARTZ-S,BETA", "  Si-O2  ", "P3121, P3221", table(), sink);
  EXPECT_FALSE(c.refused());
  EXPECT_EQ(c.name.NQN, 3);
  EXPECT_EQ(c.formula.NQC, 2);
  EXPECT_EQ(c.spaceGroups.NQS, 2);
  const EntryHits first = firstHits(c);
  EXPECT_EQ(first.KHN, 1);
  EXPECT_EQ(first.KHC, 1);
  EXPECT_EQ(first.KHS, 1);
  EXPECT_EQ(sink.lines, (Lines{"L k, QNP(k) = 1  quartz", "L k, QNP(k) = 2  s", "L k, QNP(k) = 3  beta",
                               "L ChemQ: FMW = Si-O2", "Q NQSR, NQS = 2  2", "L KHit, KHS, SpgT = 1 1 P3121",
                               "L KHit, KHS, SpgT = 1 1 P3221"}));

  RecordingSink none;
  const QueryCriteria empty = analyseQuestions("", "", "", table(), none);
  EXPECT_EQ(firstHits(empty).KHN, 0);
  EXPECT_EQ(firstHits(empty).KHC, 0);
  EXPECT_EQ(firstHits(empty).KHS, 0);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_EQ(TestKH(empty, firstHits(empty)), 0);
}

TEST(AnalyseQuestions, RefusalsAreTold) {
  // One word and a hundred more make 101, one above the limit.
  std::string many = "w";
  for (int i = 0; i < 100; ++i) many += " w";
  RecordingSink sink;
  // The name and the space groups are both too long here, and the refusal told is that of the
  // name, which is analysed first.
  const QueryCriteria c = analyseQuestions(many, "", "Pn3, Fd3, Pn3n, Pn3m, Fd3m", table(), sink);
  EXPECT_TRUE(c.refused());
  EXPECT_EQ(c.refusal(), "Error in Compound Name: 101 words, at most 100 allowed");
  RecordingSink sink2;
  const QueryCriteria d = analyseQuestions("quartz", "", "Pn3, Fd3, Pn3n, Pn3m, Fd3m", table(), sink2);
  EXPECT_EQ(d.refusal(), "Error in Space Group: 25 symbols with the settings added, at most 20 allowed");
}

// The misses differ from the question in one kind each: CR000002 in the space group, CR000003 in
// the name, CR000004 by the third element H. CR000005 still hits, since 1.05 / 1 is within the
// ratio and one of its words is quartz.
TEST(EntryMatcher, WholeTestOfEachEntry) {
  struct Entry {
    const char* accession;
    const char* name;
    const char* formula;
    const char* spaceGroup;
    int KOut;
  };
  RecordingSink sink;
  const QueryCriteria c = analyseQuestions("quartz", "Si-O2", "P3121, P3221", table(), sink);
  const std::vector<Entry> entries = {
      {"CR000001", "Quartz (low)", "Si-O2", "P3221", 1},
      {"CR000002", "(high) quartz", "Si-O2", "P6222", 0},
      {"CR000003", "Cristobalite", "Si-O2", "P3121", 0},
      {"CR000004", "quartz", "Si-O2-H", "P3121", 0},
      {"CR000005", "quartz-S", "Si1.05-O2", "P3121", 1},
  };
  EntryMatcher matcher(c, sink);
  for (const Entry& e : entries) {
    // Each entry starts from fresh hits, so a miss of the entry before cannot carry over.
    EntryHits hits = firstHits(c);
    EXPECT_EQ(matcher.test(e.accession, e.name, e.formula, e.spaceGroup, hits), e.KOut) << e.accession;
  }

  // Kinds not asked keep GO's values and are not tested.
  RecordingSink sink2;
  const QueryCriteria onlyName = analyseQuestions("quartz", "", "", table(), sink2);
  EntryMatcher nameOnly(onlyName, sink2);
  EntryHits hits = firstHits(onlyName);
  // The percent sign would leave a fault line if this formula were read, which is what makes the
  // check of the sink's lines below meaningful.
  EXPECT_EQ(nameOnly.test("CR000006", "quartz", "Qq%(", "", hits), 1);
  EXPECT_EQ(hits.KHC, 0);
  EXPECT_EQ(hits.KHS, 0);
  EXPECT_EQ(sink2.lines, Lines{"L k, QNP(k) = 1  quartz"});  // the formula was not parsed
  EXPECT_EQ(nameOnly.entryWords().count, 1);
}

}  // namespace
}  // namespace lyrd::query
