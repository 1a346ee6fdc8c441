// ModOrg, the normaliser of author names and affiliations.
#include <gtest/gtest.h>

#include "decoding/entry_test_support.h"

namespace lyrd::entrytest {
namespace {

struct ModOrgCase {
  std::string input, result;
};

TEST(ModOrg, NormalisesNamesAndAffiliations) {
  const std::vector<ModOrgCase> cases = {
      {"SMITH,J.A.", "Smith, J. A."},
      {"TOKYO INST.OF TECHNOLOGY,JPN", "Tokyo Inst. Technology, JPN"},
      {"DEPT. OF CHEMISTRY, UNIV. OF THE RYUKYUS, OKINAWA", "Dept. Chemistry, Univ. Ryukyus, Okinawa"},
      {"JEAN-PIERRE", "Jean-Pierre"},
      {"usa", "USA"},
      {"  kor  ", "KOR"},
      {"of", ""},
      {"X", ""},
      {"  AB  ", ""},  // 2 characters after trimming
      {"", ""},
      // A stop word is kept as the last word only.
      {"INSTITUTE OF", "Institute Of"},
      {"THE UNIV. OF TOKYO", "Univ. Tokyo"},
      {"UNIV. DI ROMA", "Univ. Roma"},
      {"INST. AM RHEIN E V", "Inst. Rhein V"},
      {"MAX-PLANCK-INST. IN STUTTGART AT", "Max-Planck-Inst. Stuttgart At"},
      // A word with punctuation is another word: only its first letter.
      {"OSAKA, JPN, USA", "Osaka, Jpn, USA"},
      {"A.B", "A. B"},
      {"A.", "A. "},                 // 3 characters once the blank is inserted: words "a." and ""
      {"UNIV.,KOR", "Univ. , KOR"},  // "." before "," gets its blank too
      {"SMITH,", "Smith, "},         // the blank after the comma leaves an empty last word
      {"ABC-", "Abc-"},              // a "-" at the end changes nothing
      {"A-B-C", "A-B-C"},
      {"O'BRIEN", "O'brien"},
      {"M\xDCLLER", "M\xDCller"},   // only A to Z change case
      {"two  blanks", "Two Blanks"},
      {"(INST.)", "(inst. )"},       // the first character is "(", no capital
  };
  for (const ModOrgCase& c : cases) {
    std::string t = c.input;
    ModOrg(t);
    EXPECT_EQ(t, c.result) << "'" << c.input << "'";
  }
}

TEST(ModOrg, AuthorRecordsAreNormalised) {
  FixtureTables t;
  RecordingSink sink;
  StructureEntry e;
  decodeEntry(e,
              {recordLine("CR000003", "A0151", {{14, "SMITH,J.A."}, {33, "TOKYO INST.OF TECHNOLOGY,JPN"}}),
               recordLine("CR000003", "A0152", {{14, "of"}, {33, "usa"}})},
              t.tables, sink);
  EXPECT_EQ(e.author1Name, "Smith, J. A.");
  EXPECT_EQ(e.author1Affiliation, "Tokyo Inst. Technology, JPN");
  EXPECT_EQ(e.author2Name, "");
  EXPECT_EQ(e.author2Affiliation, "USA");
  EXPECT_EQ(e.authorNames[2], "");
  EXPECT_EQ(e.authorAffiliations[2], "USA");
}

}  // namespace
}  // namespace lyrd::entrytest
