// The one rule by which every reader cuts a database file into entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/database/database_entries.h"

namespace lyrd {
namespace {

// What the cutter makes of a file: each entry as its number and its lines
// joined by "|", and the notes on skipped lines.
struct Cut {
  std::vector<std::string> entries;
  std::vector<std::string> notes;
};

// One cutter takes the whole file line by line. A skipped line adds nothing here, a First line
// opens a new entry, and any other line is added to the entry opened last, so a First must come
// before any Next or back() would be called on an empty list.
Cut cut(const std::vector<std::string>& lines) {
  Cut c;
  EntryCutter cutter;
  for (const std::string& line : lines) {
    const EntryCutter::Step step = cutter.take(line);
    if (step == EntryCutter::Step::Skip) continue;
    if (step == EntryCutter::Step::First) c.entries.push_back(std::string(cutter.accession()) + ":");
    // The skipped lines are read only when a further line of the entry is kept. Blank or short
    // lines at the end of an entry therefore leave no note: in "CR000001A", "", "AB", "CR000002A"
    // the two middle lines go unmentioned.
    for (const SkippedLine& s : cutter.skipped()) c.notes.push_back(skippedLineNote(cutter.accession(), s));
    // Cuts off the eight characters of the accession number. A line of exactly that width leaves
    // an empty rest, which is why "CR000001" followed by "CR000001B" is expected as
    // "CR000001:||B".
    c.entries.back() += "|" + line.substr(8);
  }
  return c;
}

struct CutCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<std::string> entries;
  std::vector<std::string> notes;
};

TEST(EntryCutter, CutsByTheOneRule) {
  const CutCase cases[] = {
      {"two entries", {"CR000001A", "CR000001B", "CR000002A"}, {"CR000001:|A|B", "CR000002:|A"}, {}},
      {"a blank line inside an entry neither ends nor cuts it",
       {"CR000001A", "", "CR000001B"},
       {"CR000001:|A|B"},
       {"Entry CR000001: its line 2 is blank and is skipped"}},
      {"a line of blanks is blank",
       {"CR000001A", "     \t    ", "CR000001B"},
       {"CR000001:|A|B"},
       {"Entry CR000001: its line 2 is blank and is skipped"}},
      {"a short line inside an entry is named with its text",
       {"CR000001A", "CR0000", "CR000001B", "CR000001C"},
       {"CR000001:|A|B|C"},
       {"Entry CR000001: its line 2 ('CR0000') holds no accession number and is skipped"}},
      {"several, each named once, counted among the entry's lines",
       {"CR000001A", "", "x", "CR000001B", "* a comment", "", "CR000001C"},
       {"CR000001:|A|B|C"},
       {"Entry CR000001: its line 2 is blank and is skipped",
        "Entry CR000001: its line 3 ('x') holds no accession number and is skipped",
        "Entry CR000001: its line 6 is blank and is skipped"}},
      {"lines without a number between two entries belong to neither, without a word",
       {"CR000001A", "", "AB", "CR000002A"},
       {"CR000001:|A", "CR000002:|A"},
       {}},
      {"and at the start and the end of the file",
       {"", "short", "CR000001A", "", "x"},
       {"CR000001:|A"},
       {}},
      {"a comment line inside an entry is left out and cuts nothing",
       {"CR000001A", "* a comment of some length", "CR000001B"},
       {"CR000001:|A|B"},
       {}},
      {"a number that comes back after another is a run of its own",
       {"CR000001A", "CR000002A", "CR000001B"},
       {"CR000001:|A", "CR000002:|A", "CR000001:|B"},
       {}},
      {"the number is compared whole and case by case",
       {"CR000001A", "cr000001B", "CR000001C"},
       {"CR000001:|A", "cr000001:|B", "CR000001:|C"},
       {}},
      {"a line of exactly the number's width is a record line",
       {"CR000001", "CR000001B"},
       {"CR000001:||B"},
       {}},
  };
  for (const CutCase& c : cases) {
    const Cut got = cut(c.lines);
    EXPECT_EQ(got.entries, c.entries) << c.what;
    EXPECT_EQ(got.notes, c.notes) << c.what;
  }
}

TEST(EntryCutter, NamesTheLinesOfTheRunTheyStandIn) {
  // The lines counted anew in each entry: the note names the entry's own line.
  const Cut got = cut({"CR000001A", "CR000002A", "CR000002B", "", "CR000002C"});
  // The blank line is the fourth of the file but the third of CR000002, after its lines A and B.
  EXPECT_EQ(got.notes, (std::vector<std::string>{"Entry CR000002: its line 3 is blank and is skipped"}));
}

TEST(EntryCutter, ManyLinesWithoutANumberAreNamedUpToABound) {
  // A damaged file: a million blank lines inside an entry cost no more than
  // the notes on the first hundred and one on the rest.
  EntryCutter cutter;
  cutter.take("CR000001A");
  for (int i = 0; i < 1000000; ++i) EXPECT_EQ(cutter.take(""), EntryCutter::Step::Skip);
  ASSERT_EQ(cutter.take("CR000001B"), EntryCutter::Step::Next);
  ASSERT_EQ(cutter.skipped().size(), EntryCutter::kNamedLines);
  EXPECT_EQ(skippedLineNote("CR000001", cutter.skipped().back()),
            "Entry CR000001: its line 101 is blank and is skipped, and so are the 999900 lines after it without a "
            "number");
  // A record line with nothing skipped before it clears the list, so the notes of the gap before
  // "CR000001B" are not given twice.
  EXPECT_EQ(cutter.take("CR000001C"), EntryCutter::Step::Next);
  EXPECT_TRUE(cutter.skipped().empty());
}

TEST(DatabaseFiles, CrNumbersAreInOrsaTheOthersInOrsb) {
  EXPECT_EQ(databaseFileOf("CR903235"), "ORSA.txt");
  EXPECT_EQ(databaseFileOf("AM000011"), "ORSB.txt");
  // A name too short to hold the two letters, even an empty one, still gets a file instead of
  // failing.
  EXPECT_EQ(databaseFileOf("C"), "ORSB.txt");
  EXPECT_EQ(databaseFileOf(""), "ORSB.txt");
  EXPECT_EQ(kDatabaseFiles[0], "ORSB.txt");  // a question search reads ORSB.txt first
  EXPECT_EQ(lineAccession("CR903235B0211 X"), "CR903235");
  // The star in the first column decides, even with a full number behind it. The next two lines
  // fail for other reasons: one has seven characters, the other is long enough but all blanks.
  EXPECT_EQ(lineAccession("* CR903235"), "");
  EXPECT_EQ(lineAccession("CR90323"), "");
  EXPECT_EQ(lineAccession("          "), "");
}

}  // namespace
}  // namespace lyrd
