#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "shared/conventions/text.h"

namespace lyrd::kavrotest {
namespace {

struct SearchCase {
  const char* name;
  const char* formula;
  const char* spaceGroups;
  std::set<std::string> found;  // accession numbers written
  bool searched = true;          // false: refused, no count shown
};

TEST_F(SearchTest, EachQuestionKindAndTheirAndDecideWhatIsWritten) {
  const std::vector<SearchCase> cases = {
      // Name words: every word must begin some word of the entry's name; stop words drop out.
      {"quartz", "", "", {"AB000001", "AB000002", "AB000003"}},
      {"QUARTZ-S", "", "", {"AB000003"}},
      {"quartz in room temp.", "", "", {"AB000001", "AB000002", "AB000003"}},
      {"high", "", "", {}},  // a parenthesised part at the start of a name is dropped
      {"sil,chlor", "", "", {"CR000002"}},
      {"phase", "", "", {}},  // a question of stop words only places no condition, and nothing is asked
      // Formula ratios, conditions, X and E.
      {"", "Si-O2", "", {"AB000001", "AB000002"}},
      {"", "Si-O2-X", "", {"AB000001", "AB000002", "AB000003"}},
      {"", "Ag-Cl-O2P", "", {"CR000002"}},
      {"", "Ag-Cl-O3", "", {"CR000002"}},
      {"", "Ag-Cl-O2.7", "", {}},  // 3 / 2.7 is above 1.1
      {"", "Fe2-O3", "", {}},      // 1.8 / 2 rounds to just below 0.9 in single precision
      {"", "Fe1.8-O3", "", {"CR000003"}},
      {"", "Cl-O3-X", "", {"CR000002", "CR000006"}},
      // X must be the last item: a question that cannot be read to its end is not searched.
      {"", "Cl-X-E3", "", {}, false},
      {"", "Cl-E3", "", {"CR000001", "CR000002", "CR000006", "CR000007"}},
      {"", "Ca-(O-Cl)", "", {"CR000007"}},  // the last character after a two-letter symbol is read
      // Space groups: settings, normalisation and the expansion of a question symbol.
      {"", "", "Fd-3m C", {"CR000004"}},
      {"", "", "Fd3m", {"CR000004", "CR000005"}},
      {"", "", "P21/c", {"CR000002", "CR000003", "CR000006"}},
      {"", "", "P 21/C", {"CR000002", "CR000003", "CR000006"}},  // normalised, then its settings added
      {"", "", "Fm3m, R-3 H", {"CR000001", "AB000004"}},
      {"", "", "R-3", {"AB000004"}},
      // AND over the kinds asked.
      {"spinel", "Al2-Mg-O4", "Fd-3m N", {"CR000005"}},
      {"chlorate", "Ag-Cl-O3", "P21/c", {"CR000002"}},
      {"quartz", "Na-Cl", "", {}},
  };
  for (const SearchCase& c : cases) {
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    ScriptResult r = ask(c.name, c.formula, c.spaceGroups);
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    std::set<std::string> want;
    for (const std::string& a : c.found) want.insert(a + ".out");
    EXPECT_EQ(written(), want) << "name '" << c.name << "' formula '" << c.formula << "' space groups '"
                               << c.spaceGroups << "'\n" << transcript_;
    EXPECT_EQ(program().entriesWritten(), static_cast<int>(c.found.size())) << c.name << c.formula << c.spaceGroups;
    EXPECT_EQ(has("Text2=  検索を　終了しました。　出力件数　＝　" + std::to_string(c.found.size())), c.searched);
  }
}

// Space-group questions as crystallographers type them: each spelling finds
// what its normalised form finds.
TEST_F(SearchTest, SpaceGroupSpellingsFindWhatTheirNormalisedFormsFind) {
  const std::vector<std::pair<const char*, const char*>> spellings = {
      {"F d -3 m", "Fd-3m"},     {"Fd3m", "Fd-3m"},        {"F d -3 m :2", "Fd-3m C"}, {"Fd-3m:1", "Fd-3m N"},
      {"P 21/c", "P21/c"},       {"P 1 21/c 1", "P21/c"},  {"P121/c1", "P21/c"},       {"R -3 :H", "R-3 H"},
      {"F m -3 m", "Fm3m"},
  };
  for (const auto& [typed, normalised] : spellings) {
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    ASSERT_EQ(ask("", "", normalised).exitStatus, 0);
    const std::set<std::string> want = written();
    EXPECT_FALSE(want.empty()) << normalised;
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    ASSERT_EQ(ask("", "", typed).exitStatus, 0);
    EXPECT_EQ(written(), want) << typed;
    EXPECT_FALSE(form().isShown("Text3")) << typed << ": " << form().text("Text3");
  }
}

TEST_F(SearchTest, GoTracesItsAnalysisAndSearchesOrsbFirst) {
  put("hmskr.txt", "141 I41/amd N\r\n 141 I41/amd C\r\n");
  ScriptResult r = ask("QUARTZ-S,BETA", "", "I41/amd N, I41/a C");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List3| QN = QUARTZ-S,BETA"));
  EXPECT_TRUE(has("List3| QS = I41/amd N, I41/a C"));
  EXPECT_TRUE(has("List1| Questions were analyzed"));
  EXPECT_TRUE(has("List1| k, QNP(k) = 1  quartz"));
  EXPECT_TRUE(has("List1| k, QNP(k) = 3  beta"));
  EXPECT_TRUE(has("List3| NQSR, NQS = 2  2"));
  EXPECT_TRUE(has("Text3= Error in Space Group Symbol  I41/a C"));
  EXPECT_TRUE(has("List1| KHN at QEnd = 1"));
  EXPECT_TRUE(has("List1| KHC at QEnd = 0"));
  EXPECT_TRUE(has("List1| KHS at QEnd = 1"));
  EXPECT_TRUE(written().empty());
  EXPECT_TRUE(form().isShown("Command1"));
  EXPECT_TRUE(form().isShown("Text4"));
}

TEST_F(SearchTest, AnEntryInBothFilesIsWrittenAndCountedTwice) {
  put("LYRD/ORSB.txt", entry("CR000001", "ROCK SALT", "Na-Cl"));
  ScriptResult r = ask("", "Na-Cl", "");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(program().entriesWritten(), 2);
  EXPECT_EQ(written(), (std::set<std::string>{"CR000001.out"}));
}

TEST_F(SearchTest, CifOutputAndTheLastEntryOfAFile) {
  ScriptResult r = ask("", "Ca-(O-Cl)", "", "2");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(written(), (std::set<std::string>{"CR000007.cif"}));
  EXPECT_NE(slurp("LYRD/Working/CR000007.cif").find("data_CR000007.cif\r\n"), std::string::npos);
}

// Both WSIGMA and FrmCS report into List1: the search joins the uncertainties
// first, the extraction rewrites the formula first.
TEST_F(SearchTest, CifWritersReportInTheOrderOfSearchAndExtraction) {
  put("LYRD/ORSB.txt", rec("AB000009", "B0211", "ODDITY") + rec("AB000009", "C0111", " 2Fe-O") +
                           rec("AB000009", "D0110", "5.123") + rec("AB000009", "D0120", "2"));
  const std::string sigma = "SbErr at ACSS= SigW: Error in Stx 2 AB000009";
  const std::string formula = "Err: FMW = FrmCS: Err: No blank after Numeric Factor 2Fe-O";
  auto positions = [&] {
    const std::vector<std::string> list = form().listItems("List1");
    auto at = [&](const std::string& line) {
      const auto it = std::find(list.begin(), list.end(), line);
      EXPECT_NE(it, list.end()) << line << "\n" << transcript_;
      return it - list.begin();
    };
    return std::make_pair(at(sigma), at(formula));
  };
  ScriptResult r = ask("oddity", "", "", "2");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(written(), (std::set<std::string>{"AB000009.cif"}));
  const auto [searchSigma, searchFormula] = positions();
  EXPECT_LT(searchSigma, searchFormula);

  r = run("answer D:\\LYRD\nanswer 2\nclipboard AB000009\nclick Command1\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  const auto [extractSigma, extractFormula] = positions();
  EXPECT_LT(extractFormula, extractSigma);
}

TEST_F(SearchTest, QuestionsLongerThanTheirTablesAreRefused) {
  std::string many;
  for (int i = 0; i < 5; ++i) many += std::string(i ? "," : "") + "Pn3";  // 5 x 5 symbols after expansion
  ScriptResult r = ask("", "", many);
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(transcript_.find("Text3= Error in Space Group: 25 symbols"), std::string::npos) << transcript_;
  EXPECT_TRUE(written().empty());
  std::string words;
  for (int i = 0; i < 101; ++i) words += std::string(i ? "," : "") + "w" + std::to_string(i);
  r = ask(words, "", "");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(transcript_.find("Text3= Error in Compound Name: 101 words"), std::string::npos);
  EXPECT_TRUE(form().isShown("Command1"));
}

TEST_F(SearchTest, UnsafeAccessionNumbersFromTheDatabaseAreSkipped) {
  put("LYRD/ORSB.txt", entry("../../xx", "QUARTZ", "Si-O2") + entry("AB000001", "QUARTZ", "Si-O2"));
  ScriptResult r = ask("quartz", "", "");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List3| Accession number '../../xx' cannot name an output file; nothing was written for it"));
  EXPECT_EQ(written(), (std::set<std::string>{"AB000001.out"}));
  EXPECT_FALSE(exists("xx.out"));
}

TEST_F(SearchTest, NoQuestionWritesNothingAndAMissingFileIsReported) {
  fs::remove(dir_ / "LYRD" / "ORSB.txt");
  ScriptResult r = ask("", "", "");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(transcript_.find("List3| Cannot open D:\\LYRD\\ORSB.txt"), std::string::npos);
  EXPECT_TRUE(written().empty());
  EXPECT_EQ(program().entriesWritten(), 0);
}

// A search whose database files cannot be read says so in Text3, one line
// for each file, besides the count 0: it must not read as "nothing matched".
TEST_F(SearchTest, UnreadableDatabaseFilesAreShownInText3ForEachFile) {
  struct Case {
    bool orsb, orsa;  // which files are missing
  };
  const std::string orsb = slurp("LYRD/ORSB.txt"), orsa = slurp("LYRD/ORSA.txt");
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.orsb ? "ORSB " : "") + (c.orsa ? "ORSA" : ""));
    put("LYRD/ORSB.txt", orsb);
    put("LYRD/ORSA.txt", orsa);
    if (c.orsb) fs::remove(dir_ / "LYRD" / "ORSB.txt");
    if (c.orsa) fs::remove(dir_ / "LYRD" / "ORSA.txt");
    ScriptResult r = ask("", "Si-O2", "");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    const std::string text3 = form().text("Text3");
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
      std::size_t to = text3.find("\r\n", from);
      lines.push_back(text3.substr(from, to == std::string::npos ? std::string::npos : to - from));
      if (to == std::string::npos) break;
      from = to + 2;
    }
    std::vector<std::string> expected;
    if (c.orsb) expected.push_back("Cannot open D:\\LYRD\\ORSB.txt");
    if (c.orsa) expected.push_back("Cannot open D:\\LYRD\\ORSA.txt");
    ASSERT_EQ(lines.size(), expected.size()) << text3;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(startsWith(lines[i], expected[i])) << lines[i];
      EXPECT_NE(transcript_.find("List3| " + lines[i] + "\n"), std::string::npos) << lines[i];
    }
    EXPECT_TRUE(form().isShown("Text3"));
    // The file that can be read is still searched: its two Si-O2 entries.
    EXPECT_TRUE(has("Text2=  検索を　終了しました。　出力件数　＝　" + std::string(c.orsb ? "0" : "2")));
  }
}

// A format answer of 4 is asked again: GO then writes in the format given.
TEST_F(SearchTest, FormatFourIsAskedAgainBeforeTheSearch) {
  ScriptResult r = ask("quartz", "", "", "4\nanswer 2");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_FALSE(has("List3| Error in Output Format"));
  EXPECT_EQ(written(), (std::set<std::string>{"AB000001.cif", "AB000002.cif", "AB000003.cif"}));
}

}  // namespace
}  // namespace lyrd::kavrotest
