/*
 * Checks how a name question and an entry's name are cut into lower-case words and compared.
 * analyseNameQuestion makes the question's words, ChkCpNam those of the entry, and SeaCpNam looks
 * for the first among the second. Both sides drop the stop words that StpWrd knows and keep at
 * most one hundred words, but a longer question is refused while a longer entry name is merely
 * cut. The two splitters also differ in their separators and in how they treat parentheses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/search/name_question.h"
#include "recording_sink.h"

namespace lyrd::query {
namespace {

using Words = std::vector<std::string>;

// The whole word has to agree, point included: "temp." is a stop word and "temp" is not. Letter
// case is ignored, but the dotless ı does not count as an i.
TEST(StpWrd, TheFifteenStopWordsInAnyCase) {
  for (const char* w : {"in", "of", "at", "with", "form", "type", "system", "phase", "room", "temperature", "temp.",
                        "compd.with", "compd.", "alloy", "modification", "IN", "Temp.", "MoDiFiCaTiOn"})
    EXPECT_TRUE(StpWrd(w)) << w;
  for (const char* w : {"", "i", "inside", "temp", "compd", "compdwith", "forms", " in", "in ", "ın", "quartz"})
    EXPECT_FALSE(StpWrd(w)) << w;
}

struct QuestionCase {
  const char* question;
  int KHN;
  Words words;
};

// Blank, comma and hyphen separate words; a semicolon does not. Two separators in a row leave an
// empty word between them, while one at the end adds none. KHN tells that something was asked, so
// "IN" gives 1 although its only word is dropped.
TEST(NameQuestion, WordsOfTheQuestion) {
  const std::vector<QuestionCase> cases = {
      {"QUARTZ-S,BETA", 1, {"quartz", "s", "beta"}},
      {"quartz in room temp.", 1, {"quartz"}},
      {"IN", 1, {}},
      {"quartz,", 1, {"quartz"}},
      {"quartz,,beta", 1, {"quartz", "", "beta"}},
      {"  Quartz  ", 1, {"quartz"}},
      {"quartz  beta", 1, {"quartz", "", "beta"}},
      {"Temperature-TEMP-Compd.With", 1, {"temp"}},
      {"Ca(OH)2;X\xC4", 1, {"ca(oh)2;x\xC4"}},
      {"", 0, {}},
      {"   ", 0, {}},
  };
  for (const QuestionCase& c : cases) {
    RecordingSink sink;
    const NameQuestion q = analyseNameQuestion(c.question, sink);
    EXPECT_EQ(q.KHN, c.KHN) << c.question;
    EXPECT_EQ(q.QNP, c.words) << c.question;
    EXPECT_EQ(q.NQN, static_cast<std::int16_t>(c.words.size())) << c.question;
    EXPECT_TRUE(q.refusal.empty());
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < c.words.size(); ++k)
      lines.push_back("L k, QNP(k) = " + std::to_string(k + 1) + "  " + c.words[k]);
    EXPECT_EQ(sink.lines, lines) << c.question;
  }
}

// The limit applies to the words kept, so three stop words after the hundredth do no harm. On
// refusal the words and their count are emptied and no line is written, but KHN stays 1.
TEST(NameQuestion, MoreThanOneHundredWordsIsRefused) {
  std::string hundred = "w";
  for (int i = 1; i < 100; ++i) hundred += ",w";
  {
    RecordingSink sink;
    const NameQuestion q = analyseNameQuestion(hundred + " in of at", sink);  // stop words do not count
    EXPECT_TRUE(q.refusal.empty());
    EXPECT_EQ(q.NQN, 100);
    EXPECT_EQ(sink.lines.size(), 100u);
    EXPECT_EQ(sink.lines.back(), "L k, QNP(k) = 100  w");
  }
  {
    RecordingSink sink;
    const NameQuestion q = analyseNameQuestion(hundred + "-w", sink);
    EXPECT_EQ(q.refusal, "Error in Compound Name: 101 words, at most 100 allowed");
    EXPECT_EQ(q.KHN, 1);
    EXPECT_EQ(q.NQN, 0);
    EXPECT_TRUE(q.QNP.empty());
    EXPECT_TRUE(sink.lines.empty());
  }
}

struct EntryCase {
  const char* name;
  Words words;
};

// Takes the first count words, because whatever lies behind them in the array is not part of the
// name.
Words wordsOf(const EntryWords& w) {
  return Words(w.words.begin(), w.words.begin() + w.count);
}

// Here # and ; separate words too. Text in parentheses is skipped where a word would begin, and
// leaves an empty word if a separator follows: "(high) quartz" gives "" and "quartz",
// "(high)quartz" just "quartz". Inside a word, as in Ca(OH)2, parentheses stay. An unclosed one
// swallows the rest of the name.
TEST(ChkCpNam, WordsOfTheEntryName) {
  const std::vector<EntryCase> cases = {
      {"(high) quartz", {"", "quartz"}},
      {"(high)quartz", {"quartz"}},
      {"Quartz (high)", {"quartz"}},
      {"Quartz (high) form", {"quartz", ""}},
      {"alpha-Quartz#low;FORM,type", {"alpha", "quartz", "low"}},
      {"Ca(OH)2 hydroxide", {"ca(oh)2", "hydroxide"}},
      {"quartz-(beta)-s", {"quartz", "", "s"}},
      {"(unclosed name", {}},
      {"quartz  beta", {"quartz", "", "beta"}},
      {"quartz,", {"quartz"}},
      {",quartz", {"", "quartz"}},
      {"", {}},
      {"Phase in Room Temperature", {}},
  };
  // One object serves all the cases, so words left over from a longer name would show in the next.
  EntryWords words;
  for (const EntryCase& c : cases) {
    ChkCpNam(c.name, words);
    EXPECT_EQ(wordsOf(words), c.words) << c.name;
    EXPECT_FALSE(words.truncated) << c.name;
  }
}

TEST(ChkCpNam, WordsBeyondOneHundredAreNotKept) {
  std::string name;
  for (int i = 1; i <= 150; ++i) name += "w" + std::to_string(i) + " ";
  EntryWords words;
  ChkCpNam(name, words);
  EXPECT_EQ(words.count, 100);
  EXPECT_TRUE(words.truncated);
  EXPECT_EQ(words.words[99], "w100");
  EXPECT_EQ(SeaCpNam({"w100"}, words), 1);
  EXPECT_EQ(SeaCpNam({"w101"}, words), 0);
  // The next name starts afresh.
  ChkCpNam("quartz", words);
  EXPECT_EQ(wordsOf(words), Words{"quartz"});
  EXPECT_FALSE(words.truncated);
}

// The question word must be the beginning of an entry word, not the reverse: "quar" finds quartz,
// "quartzite" does not. An empty question word places no condition and hits even a name without
// words. "high" misses because the entry's parentheses were dropped before the comparison.
TEST(SeaCpNam, EveryQuestionWordBeginsSomeEntryWord) {
  struct Case {
    Words question;
    const char* name;
    int hit;
  };
  const std::vector<Case> cases = {
      {{"quar"}, "(high) quartz", 1},
      {{"quartz"}, "Quartz", 1},
      {{"quartz", "s"}, "quartz synthetic", 1},
      {{"s"}, "quartz", 0},
      {{"quartzite"}, "quartz", 0},
      {{"beta", "quartz"}, "alpha-quartz", 0},
      {{""}, "", 1},
      {{"quartz", "", "beta"}, "beta-quartz", 1},
      {{"beta"}, "", 0},
      {{}, "anything", 1},
      {{"high"}, "(high) quartz", 0},
  };
  EntryWords words;
  for (const Case& c : cases) {
    ChkCpNam(c.name, words);
    EXPECT_EQ(SeaCpNam(c.question, words), c.hit) << c.name;
  }
}

}  // namespace
}  // namespace lyrd::query
