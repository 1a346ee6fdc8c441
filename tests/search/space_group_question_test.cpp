/*
 * Checks how a space group question becomes the list of symbols that entries are compared with.
 * The text is split at its commas, each symbol is normalised by SBSpg, and spaceGroupSettings adds
 * the other ways of writing the group. The symbols are then looked up in a SpaceGroupTable, with a
 * line in the sink for those found and a warning for a typed symbol that has no row in any form.
 * spaceGroupHit finally compares an entry's symbol with the list, or its group number with the
 * numbers asked. A list that is too long, or that names no group of the table, is refused and left
 * empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "query/search/space_group_question.h"
#include "recording_sink.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::query {
namespace {

using Lines = std::vector<std::string>;

// Some groups stand here in part of their forms on purpose: R3 only with its settings, and No. 14
// as P21/c and P121/c1 but not as P21/c11. The expected lookup lines depend on these gaps, so a
// row added here changes them.
SpaceGroupTable smallTable() {
  SpaceGroupTable t;
  t.parse({"* a few rows of hmskr.txt", "  1 P1", "  4 P21", "  4 P1211", " 14 P21/c", " 14 P121/c1", "146 R3 r",
           "146 R3 h", "141 I41/amd N", "141 I41/amd C", " 88 I41/a C", "201 Pn-3 N", "201 Pn-3 C", "225 Fm-3m"});
  return t;
}

// Letter case is put right and blanks are removed, and a cubic symbol written without its bar
// receives it: FM3M becomes Fm-3m. The key H or R is appended in lower case, N or C in upper case.
// A key that does not suit the symbol is dropped, as with Pm3 and "c".
TEST(SBSpg, NormalisesSymbolsAndAppendsTheKey) {
  struct Case {
    const char* symbol;
    const char* key;
    const char* normalised;
  };
  const std::vector<Case> cases = {
      {"R3", "H", "R3 h"},         {"R3", "R", "R3 r"},        {"R3", "h", "R3 h"},
      {"R3", "r", "R3 r"},         {"Pnnn", "N", "Pnnn N"},    {"Fd3m", "C", "Fd-3m C"},
      {"I41/AMD", "N", "I41/amd N"}, {"P 21/c", "", "P21/c"},  {"P21/N", "", "P21/n"},
      {"Fm3m", "", "Fm-3m"},       {"FM3M", "", "Fm-3m"},      {"Fm-3m", "", "Fm-3m"},
      {"Ia3d", "", "Ia-3d"},       {"Pm3", "", "Pm-3"},        {"Pm3", "x", "Pm-3"},
      {"Pm3", "c", "Pm-3"},        {"Pm 3 m", "", "Pm-3m"},    {"", "", ""},
      {"P1", "CN", "P1"},
  };
  for (const Case& c : cases) {
    std::string s = c.symbol;
    // The symbol is changed in place, hence the copy of the case's text.
    SBSpg(s, c.key);
    EXPECT_EQ(s, c.normalised) << c.symbol << " / " << c.key;
  }
}

// The count is the number of commas plus one, whatever stands between them, so "," counts two
// empty items. Only a text of no length counts 0; a single blank is already one item.
TEST(NumComma, CountsTheItems) {
  EXPECT_EQ(NumComma(""), 0);
  EXPECT_EQ(NumComma(" "), 1);
  EXPECT_EQ(NumComma("P1"), 1);
  EXPECT_EQ(NumComma("P1, P21/c"), 2);
  EXPECT_EQ(NumComma(","), 2);
  EXPECT_EQ(NumComma(",,P1"), 3);
}

// The key letters come out in upper case here, as in "R3 H", and take their final form when the
// analysis normalises them. Since the comparison is exact, a symbol has to be normalised before it
// is looked up, or P21/N would receive no settings.
TEST(SpaceGroupSettings, RowsOfTheTable) {
  struct Case {
    const char* typed;
    std::vector<std::string_view> added;
  };
  const std::vector<Case> cases = {
      {"R3", {"R3 R", "R3 H"}},
      {"R-3c", {"R-3c R", "R-3c H"}},
      {"Pnnn", {"Pnnn N", "Pnnn C"}},
      {"I41/acd", {"I41/acd N", "I41/acd C"}},
      {"P4/n", {"P4/n N", "P4/n C"}},
      {"Pn3", {"Pn3 N", "Pn3 C", "Pn-3 N", "Pn-3 C"}},
      {"Pn-3", {"Pn3 N", "Pn3 C", "Pn-3 N", "Pn-3 C"}},
      {"Fd-3c", {"Fd3c N", "Fd3c C", "Fd-3c N", "Fd-3c C"}},
      {"P2", {"P211", "P121", "P112"}},
      {"P21", {"P2111", "P1211", "P1121"}},
      {"Pa", {"P1a1", "P11a"}},
      {"In", {"In11", "I1n1", "I11n"}},
      {"P21/n", {"P21/n11", "P121/n1", "P1121/n"}},
      {"I2/c", {"I2/c11", "I12/c1"}},
      // Compared exactly as typed.
      {"P21/N", {}},
      {"r3", {}},
      {"R3 ", {}},
      {"Fm-3m", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto added = spaceGroupSettings(c.typed);
    EXPECT_EQ(std::vector<std::string_view>(added.begin(), added.end()), c.added) << c.typed;
  }
}

TEST(SpaceGroupSettings, EveryRowNamesItsOwnGroup) {
  // Every appended symbol is the typed one with a setting, or another way of
  // writing the same group with a unique axis or the bar.
  const std::vector<std::string> typed = {
      "R3", "R-3", "R32", "R3m", "R3c", "R-3m", "R-3c", "Pnnn", "Pban", "Pncb", "Pcna", "Pmmn", "Pnmm", "Pmnm",
      "Ccca", "Fddd", "Cccb", "Abaa", "Acaa", "Bbab", "Bbcb", "P4/n", "P42/n", "I41/a", "P4/nbm", "P4/nnc", "P4/nmm",
      "P4/ncc", "P42/nbc", "P42/nnm", "P42/nmc", "P42/ncm", "I41/amd", "I41/acd"};
  for (const std::string& t : typed) {
    const auto added = spaceGroupSettings(t);
    // Stops the test when the size is wrong, since the next lines read both elements.
    ASSERT_EQ(added.size(), 2u) << t;
    const bool rhombohedral = t[0] == 'R';
    EXPECT_EQ(added[0], t + (rhombohedral ? " R" : " N"));
    EXPECT_EQ(added[1], t + (rhombohedral ? " H" : " C"));
  }
  // The form without the bar and the form with it bring the same four settings, so either spelling
  // reaches both.
  for (const char* cubic : {"Pn3", "Fd3", "Pn3n", "Pn3m", "Fd3m", "Fd3c"}) {
    std::string barred = cubic;
    // The bar belongs before the 3, which is the third character of each of these symbols: Pn3m
    // becomes Pn-3m.
    barred.insert(2, "-");
    EXPECT_EQ(spaceGroupSettings(cubic).size(), 4u) << cubic;
    EXPECT_EQ(spaceGroupSettings(barred).size(), 4u) << barred;
  }
}

// NQSR counts the symbols as typed, while the list also holds the settings added to them.
struct AnalysisCase {
  const char* question;
  int NQSR;
  Lines list;   // QSList
  Lines lines;  // every line of the sink
};

// The list holds the typed symbols first and the settings after them, but the lookup lines follow
// each typed symbol with its own settings. Duplicates are kept: Pn3 brings four settings that
// normalise to two pairs, so NQS is 5. The number of items is fixed by the commas beforehand, so
// when splitting ends early in "P1,,P21" the rest becomes one item, ",p21", and the third stays
// empty. In "P1,  ,P21" the second comma is at position 3 of the rest, and splitting goes on.
TEST(SpaceGroupAnalysis, SplitsAddsSettingsNormalisesAndLooksUp) {
  const SpaceGroupTable table = smallTable();
  const std::string notFound = "W Error in Space Group Symbol  ";
  const std::vector<AnalysisCase> cases = {
      {"I41/amd N, I41/a C", 2, {"I41/amd N", "I41/a C"},
       {"Q NQSR, NQS = 2  2", "L KHit, KHS, SpgT = 1 1 I41/amd N", "L KHit, KHS, SpgT = 1 1 I41/a C"}},
      // A symbol the table lists only with its settings is no error.
      {"R3", 1, {"R3", "R3 r", "R3 h"},
       {"Q NQSR, NQS = 1  3", "L KHit, KHS, SpgT = 1 1 R3 r", "L KHit, KHS, SpgT = 1 1 R3 h"}},
      {"R3 H", 1, {"R3 h"}, {"Q NQSR, NQS = 1  1", "L KHit, KHS, SpgT = 1 1 R3 h"}},
      {"Fm3m", 1, {"Fm-3m"}, {"Q NQSR, NQS = 1  1", "L KHit, KHS, SpgT = 1 1 Fm-3m"}},
      {"Pn3", 1, {"Pn-3", "Pn-3 N", "Pn-3 C", "Pn-3 N", "Pn-3 C"},
       {"Q NQSR, NQS = 1  5", "L KHit, KHS, SpgT = 1 1 Pn-3 N", "L KHit, KHS, SpgT = 1 1 Pn-3 C",
        "L KHit, KHS, SpgT = 1 1 Pn-3 N", "L KHit, KHS, SpgT = 1 1 Pn-3 C"}},
      // The settings are added to the normalised symbol.
      {"P21/N, P1", 2, {"P21/n", "P1", "P21/n11", "P121/n1", "P1121/n"},
       {"Q NQSR, NQS = 2  5", notFound + "P21/n", "L KHit, KHS, SpgT = 1 1 P1"}},
      {"P 21/c", 1, {"P21/c", "P21/c11", "P121/c1"},
       {"Q NQSR, NQS = 1  3", "L KHit, KHS, SpgT = 1 1 P21/c", "L KHit, KHS, SpgT = 1 1 P121/c1"}},
      // Typed symbols first, then the settings of each in turn; each typed
      // symbol is looked up with its own settings.
      {"P21/c, P21", 2, {"P21/c", "P21", "P21/c11", "P121/c1", "P2111", "P1211", "P1121"},
       {"Q NQSR, NQS = 2  7", "L KHit, KHS, SpgT = 1 1 P21/c", "L KHit, KHS, SpgT = 1 1 P121/c1",
        "L KHit, KHS, SpgT = 1 1 P21", "L KHit, KHS, SpgT = 1 1 P1211"}},
      // A comma at position 1 or 2 ends the splitting.
      {"P1,,P21", 3, {"P1", ",p21", ""},
       {"Q NQSR, NQS = 3  3", "L KHit, KHS, SpgT = 1 1 P1", notFound + ",p21", notFound}},
      {"P1, ,P21", 3, {"P1", ",p21", ""},
       {"Q NQSR, NQS = 3  3", "L KHit, KHS, SpgT = 1 1 P1", notFound + ",p21", notFound}},
      {"P1,  ,Fm-3m", 3, {"P1", "", "Fm-3m"},
       {"Q NQSR, NQS = 3  3", "L KHit, KHS, SpgT = 1 1 P1", notFound, "L KHit, KHS, SpgT = 1 1 Fm-3m"}},
      {"P1,  ,P21", 3, {"P1", "", "P21", "P2111", "P1211", "P1121"},
       {"Q NQSR, NQS = 3  6", "L KHit, KHS, SpgT = 1 1 P1", notFound, "L KHit, KHS, SpgT = 1 1 P21",
        "L KHit, KHS, SpgT = 1 1 P1211"}},
      {"P1,", 2, {"P1", ""}, {"Q NQSR, NQS = 2  2", "L KHit, KHS, SpgT = 1 1 P1", notFound}},
  };
  // KHS is 1 and nothing is refused in these cases, even where a warning is shown, because at
  // least one symbol of each question is in the table.
  for (const AnalysisCase& c : cases) {
    RecordingSink sink;
    const SpaceGroupQuestion q = analyseSpaceGroupQuestion(c.question, table, sink);
    EXPECT_EQ(q.QSList, c.list) << c.question;
    EXPECT_EQ(q.NQSR, c.NQSR) << c.question;
    EXPECT_EQ(q.NQS, static_cast<std::int16_t>(c.list.size())) << c.question;
    EXPECT_EQ(q.KHS, 1) << c.question;
    EXPECT_TRUE(q.refusal.empty()) << c.question;
    EXPECT_EQ(sink.lines, c.lines) << c.question;
  }
}

// The spellings a crystallographer types, each against the symbol it is
// normalised to: the question finds what the normalised symbol finds.
TEST(SpaceGroupAnalysis, SpellingsFindWhatTheirNormalisedSymbolFinds) {
  // This table has the short and the full symbols as well as the settings, so that a warning can
  // only come from a spelling that was not normalised. The cases show :1 and :2 turning into the
  // keys N and C, :H and :R into h and r, and full symbols such as P 1 21/c 1 shrinking to P21/c.
  SpaceGroupTable table;
  table.parse({" 14 P21/c", " 14 P21/c11", " 14 P121/c1", " 15 C2/c", " 15 C2/c11", " 15 C12/c1", " 70 Fddd N",
               " 70 Fddd C", "166 R-3m r", "166 R-3m h", "227 Fd-3m N", "227 Fd-3m C", " 88 I41/a N", " 88 I41/a C",
               "  5 C2", "  5 C211", "  5 C121", "  9 Cc", "  9 Cc11", "  9 C1c1", "  7 Pc", "  7 Pc11", "  7 P1c1"});
  struct Spelling {
    const char* typed;
    const char* normalised;  // the question it must equal
  };
  const std::vector<Spelling> cases = {
      {"F d -3 m", "Fd-3m"},   {"Fd-3m", "Fd-3m"},        {"Fd3m", "Fd-3m"},        {"FD3M", "Fd-3m"},
      {"F d 3 m", "Fd-3m"},    {"F d -3 m :2", "Fd-3m C"}, {"Fd-3m:1", "Fd-3m N"},   {"Fd-3m C", "Fd-3m C"},
      {"P 21/c", "P21/c"},     {"P21/C", "P21/c"},        {"P 1 21/c 1", "P21/c"},  {"P121/c1", "P21/c"},
      {"C 1 2/c 1", "C2/c"},   {"C12/c1", "C2/c"},        {"R -3 m :H", "R-3m h"},  {"R-3m:R", "R-3m r"},
      {"R -3 m", "R-3m"},      {"Fddd", "Fddd"},          {"F d d d :2", "Fddd C"}, {"I 41/a", "I41/a"},
      // Full symbols of four characters.
      {"C 1 2 1", "C2"},       {"C121", "C2"},            {"C1c1", "Cc"},           {"P 1 c 1", "Pc"},
  };
  for (const Spelling& c : cases) {
    RecordingSink typedSink, normalSink;
    const SpaceGroupQuestion typed = analyseSpaceGroupQuestion(c.typed, table, typedSink);
    const SpaceGroupQuestion normal = analyseSpaceGroupQuestion(c.normalised, table, normalSink);
    EXPECT_EQ(typed.QSList, normal.QSList) << c.typed;
    // Two refused questions would both have empty lists and pass the comparison above, so the list
    // must also hold something.
    EXPECT_FALSE(typed.QSList.empty()) << c.typed;
    EXPECT_TRUE(typed.refusal.empty()) << c.typed;
    // Every spelling names a group of the table: no error is shown.
    for (const std::string& line : typedSink.lines) EXPECT_NE(line.rfind("W ", 0), 0u) << c.typed << ": " << line;
  }
  // Fddd comes with its two origin choices.
  RecordingSink sink;
  EXPECT_EQ(analyseSpaceGroupQuestion("Fddd", table, sink).QSList, (Lines{"Fddd", "Fddd N", "Fddd C"}));
}

// A question none of whose symbols names a space group of the table is not
// searched, and says so; one unknown symbol among known ones is shown and
// the others are searched.
TEST(SpaceGroupAnalysis, AQuestionNamingNoGroupIsRefused) {
  const SpaceGroupTable table = smallTable();
  // In ",P1,P21" the leading comma ends the splitting at once, so P1 and P21 are not read as
  // symbols although the table has both. A single blank counts as one empty item and is refused,
  // unlike an empty question.
  for (const char* question : {"Xq2", ",P1,P21", " ", "P21/q, Fz-3"}) {
    RecordingSink sink;
    const SpaceGroupQuestion q = analyseSpaceGroupQuestion(question, table, sink);
    EXPECT_FALSE(q.refusal.empty()) << question;
    // Two parts of the message are checked, so the rest of its wording may change.
    EXPECT_NE(q.refusal.find("names a space group"), std::string::npos) << q.refusal;
    EXPECT_NE(q.refusal.find("nothing was searched"), std::string::npos) << q.refusal;
    EXPECT_TRUE(q.QSList.empty()) << question;
    EXPECT_EQ(q.KHS, 0) << question;
  }
  RecordingSink sink;
  const SpaceGroupQuestion q = analyseSpaceGroupQuestion("Xq2, P21/c", table, sink);
  EXPECT_TRUE(q.refusal.empty());
  EXPECT_EQ(q.KHS, 1);
  EXPECT_EQ(sink.lines.at(1), "W Error in Space Group Symbol  Xq2");
  // Without a table nothing can be judged: the search decides (and says the
  // table is missing).
  RecordingSink none;
  EXPECT_TRUE(analyseSpaceGroupQuestion("P21/c", SpaceGroupTable{}, none).refusal.empty());
}

// An empty text is no question rather than a wrong one: nothing is refused and not even the count
// line is written.
TEST(SpaceGroupAnalysis, NoQuestion) {
  RecordingSink sink;
  const SpaceGroupQuestion q = analyseSpaceGroupQuestion("", smallTable(), sink);
  EXPECT_EQ(q.NQS, 0);
  EXPECT_EQ(q.KHS, 0);
  EXPECT_TRUE(q.QSList.empty());
  EXPECT_TRUE(sink.lines.empty());
}

TEST(SpaceGroupAnalysis, ListLongerThanItsTableIsRefused) {
  const SpaceGroupTable table = smallTable();
  {
    // Four cubic groups with four settings each fill the table exactly.
    RecordingSink sink;
    // Four typed symbols and 4 x 4 settings make 20, the most that is allowed.
    const SpaceGroupQuestion q = analyseSpaceGroupQuestion("Pn3, Fd3, Pn3n, Pn3m", table, sink);
    EXPECT_TRUE(q.refusal.empty());
    EXPECT_EQ(q.NQS, 20);
    EXPECT_EQ(q.QSList.size(), 20u);
  }
  {
    RecordingSink sink;
    // Five typed symbols and 5 x 4 settings make 25. The length is judged before any lookup, so
    // the count line is the sole output. Both counts keep their values for the message, while the
    // emptied list ensures that no entry hits.
    const SpaceGroupQuestion q = analyseSpaceGroupQuestion("Pn3, Fd3, Pn3n, Pn3m, Fd3m", table, sink);
    EXPECT_EQ(q.refusal, "Error in Space Group: 25 symbols with the settings added, at most 20 allowed");
    EXPECT_TRUE(q.QSList.empty());
    EXPECT_EQ(q.NQSR, 5);
    EXPECT_EQ(q.NQS, 25);
    EXPECT_EQ(sink.lines, Lines{"Q NQSR, NQS = 5  25"});
    EXPECT_EQ(spaceGroupHit(q, "Pn-3 N"), 0);
  }
  {
    // P1 has no settings to add, so here the 21 typed symbols exceed the limit by themselves.
    std::string typed = "P1";
    for (int i = 0; i < 20; ++i) typed += ",P1";
    RecordingSink sink;
    const SpaceGroupQuestion q = analyseSpaceGroupQuestion(typed, table, sink);
    EXPECT_EQ(q.refusal, "Error in Space Group: 21 symbols with the settings added, at most 20 allowed");
    EXPECT_TRUE(q.QSList.empty());
  }
}

// Neither letter case nor a blank at the end is forgiven: "R3 H" and "P21/c " miss. An entry's
// symbol must therefore already have the normalised form. P121/c1 hits because it was added as a
// setting of P21/c.
TEST(SpaceGroupHit, ExactComparisonWithAnySymbolOfTheList) {
  RecordingSink sink;
  const SpaceGroupQuestion q = analyseSpaceGroupQuestion("R3, P21/c", smallTable(), sink);
  EXPECT_EQ(spaceGroupHit(q, "R3 h"), 1);
  EXPECT_EQ(spaceGroupHit(q, "R3 r"), 1);
  EXPECT_EQ(spaceGroupHit(q, "P21/c"), 1);
  EXPECT_EQ(spaceGroupHit(q, "R3 H"), 0);
  EXPECT_EQ(spaceGroupHit(q, "P21/c "), 0);
  EXPECT_EQ(spaceGroupHit(q, "P121/c1"), 1);
  EXPECT_EQ(spaceGroupHit(q, "P1121/c"), 0);
}

}  // namespace
}  // namespace lyrd::query

namespace lyrd::query {
namespace {

// A group asked by its number finds its entries in every setting, from the
// entry's group number; the table's rows of that number are listed.
TEST(SpaceGroupByNumber, FindsEverySettingOfTheGroup) {
  // The number is read with or without "No", its point and blanks. It counts as one item, and the
  // lookup lines show the rows that the table has for No. 14.
  for (const char* typed : {"14", "No. 14", "No.14", "no 14", " 14 "}) {
    RecordingSink sink;
    const SpaceGroupQuestion q = analyseSpaceGroupQuestion(typed, smallTable(), sink);
    EXPECT_TRUE(q.refusal.empty()) << typed << ": " << q.refusal;
    EXPECT_EQ(q.numbers, std::vector<std::int16_t>{14}) << typed;
    EXPECT_EQ(q.NQS, 1) << typed;
    EXPECT_EQ(sink.lines, (Lines{"Q NQSR, NQS = 1  1", "L KHit, KHS, SpgT = 1 1 P21/c", "L KHit, KHS, SpgT = 1 1 P121/c1"}))
        << typed;
    // Most of these symbols are not in the small table; the entry's group number, passed as the
    // third argument, is what finds them.
    for (const char* symbol : {"P21/c", "P21/n", "P21/a", "P1121/b", "P121/n1"}) EXPECT_EQ(spaceGroupHit(q, symbol, 14), 1);
    EXPECT_EQ(spaceGroupHit(q, "P21/n", 0), 0) << "an entry without a number is found by its symbol only";
    EXPECT_EQ(spaceGroupHit(q, "P21/c", 15), 0) << "the symbol No. 14 stands for no entry's symbol";
  }
  // Numbers and symbols together: either finds an entry.
  RecordingSink sink;
  // One known symbol is enough to avoid a refusal, so 227 draws a warning but still finds entries
  // by their number. The entry with number 14 shows that the mixed question does not hit
  // everything.
  const SpaceGroupQuestion mixed = analyseSpaceGroupQuestion("227, R3", smallTable(), sink);
  EXPECT_TRUE(mixed.refusal.empty());
  EXPECT_EQ(spaceGroupHit(mixed, "Fd-3m N", 227), 1);
  EXPECT_EQ(spaceGroupHit(mixed, "R3 h", 146), 1);
  EXPECT_EQ(spaceGroupHit(mixed, "P21/c", 14), 0);
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "W Error in Space Group Symbol  No.227"), sink.lines.end())
      << "227 is not in the small table";
}

// The whole text has to be a number from 1 to 230: "14a" is not read as 14, nor "No 1e2" as 100.
TEST(SpaceGroupByNumber, NoGroupOutsideOneTo230) {
  for (const char* typed : {"0", "231", "No. 0", "1234", "No 1e2", "14a", "No."}) EXPECT_FALSE(spaceGroupNumberOf(typed)) << typed;
  EXPECT_EQ(spaceGroupNumberOf("230"), std::int16_t{230});
  EXPECT_EQ(spaceGroupNumberOf("No. 1"), std::int16_t{1});
  RecordingSink sink;
  // As 231 is no group number and the table has no such symbol either, the question names no group
  // and is refused.
  const SpaceGroupQuestion q = analyseSpaceGroupQuestion("231", smallTable(), sink);
  EXPECT_FALSE(q.refusal.empty()) << "no group has the number 231: nothing is searched";
}

}  // namespace
}  // namespace lyrd::query
