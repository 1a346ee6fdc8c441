// Journals: CODENs, the loose comparison of names, and the code and
// abbreviation by name and year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journals.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::cif2orsdb {
namespace {

TEST(Journals, CodensNamesAndYears) {
  for (const char* c : {"ACBCAR", "ASBSDK", "ACSCEE", "ZEKRDZ", "AMMIAY", "INOCAJ", "JSSCBI", "PODIE2"})
    EXPECT_TRUE(isCoden(c)) << c;
  // ACBCAX differs from the accepted ACBCAR in its last letter alone, so six capitals are not
  // enough: the last character must fit the first five. The others fail by length or by small
  // letters.
  for (const char* c : {"JSSC", "ACBCAX", "acbcar", "ACBCARR"}) EXPECT_FALSE(isCoden(c)) << c;
  // The word "Section", the comma and the bracketed volume range must not count in the comparison.
  EXPECT_EQ(looseName("Acta Crystallographica, Section B"), looseName("Acta Crystallographica B (24,1968-38,1982)"));
  EXPECT_EQ(looseName("Zeitschrift f\\\"ur Kristallographie"), looseName("Zeitschrift fuer Kristallographie"));

  JournalTable table;
  std::string error;
  ASSERT_TRUE(table.load(std::string(LYRD_SOURCE_DIR) + "/tools/cif2orsdb/journals.txt", error)) << error;
  std::vector<std::string> lines;
  ASSERT_TRUE(readAllLines(std::string(LYRD_DATA_DIR) + "/Code-N.txt", lines, error)) << error;
  JournalCodeTable codes;
  codes.parse(lines);
  table.setCodes(codes);

  // The same journal title gives two CODENs, so the year decides: 1975 falls to ACBCAR, 1997 to
  // ASBSDK.
  Journal old = table.resolve("", "Acta Crystallographica, Section B", 1975);
  EXPECT_EQ(old.coden, "ACBCAR");
  EXPECT_EQ(old.databaseCode, "ACRB68");
  Journal recent = table.resolve("", "Acta Crystallographica Section B", 1997);
  EXPECT_EQ(recent.coden, "ASBSDK");
  EXPECT_EQ(recent.databaseCode, "ACRB83");
  EXPECT_FALSE(recent.nameFromSource);
  // A known CODEN without an abbreviation keeps the CIF's name.
  Journal physik = table.resolve("ZEPYAA", "Zeitschrift fuer Physik", 1924);
  EXPECT_EQ(physik.databaseCode, "ZPHY20");
  EXPECT_TRUE(physik.nameFromSource);
  EXPECT_EQ(physik.name, "Zeitschrift fuer Physik");
  Journal unknown = table.resolve("", "Journal of Nothing in Particular", 2000);
  EXPECT_TRUE(unknown.coden.empty());
  EXPECT_TRUE(unknown.databaseCode.empty());
}

}  // namespace
}  // namespace lyrd::cif2orsdb
