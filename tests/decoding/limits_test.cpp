// The list bounds and the values that overflow their types; the reference
// tables missing or cut short; emptying the entry between entries.
#include <gtest/gtest.h>

#include "decoding/entry_test_support.h"

namespace lyrd::entrytest {
namespace {

const std::string A = "CR000004";

// The number has columns 16 to 18 to itself. The remainder keeps it to three digits, because a
// fourth would land in column 19, where a "*" marks an atom that shares the site before it.
std::string atomLine(int n) {
  return recordLine(A, "G0011", {{14, "O"}, {16, std::to_string(n % 1000)}, {22, "  0.1000"}});
}

class Decoding : public ::testing::Test {
 protected:
  // Runs before each test body, so the sink already knows the entry when the first message can
  // come. Both live in the fixture, so the pointer stays valid for the whole test.
  void SetUp() override { sink.entry = &e; }
  void decode(const std::vector<std::string>& lines) { decodeEntry(e, lines, t.tables, sink); }
  FixtureTables t;
  RecordingSink sink;
  StructureEntry e;
};

TEST_F(Decoding, AtomsPastThe599thAreCountedButNotStored) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 599; ++n) lines.push_back(atomLine(n));
  // Uncertainty and anisotropic records name no atom; they belong to the latest one, here atom 599
  // in the last slot.
  lines.push_back(recordLine(A, "G0012", {{22, "  0.0001"}}));
  lines.push_back(recordLine(A, "G0013", {{19, "1"}, {22, "  0.0100"}}));
  decode(lines);
  EXPECT_EQ(e.atomCount, 599);
  EXPECT_TRUE(sink.warnings.empty());
  EXPECT_EQ(e.atomLabels[599], "O599  ");
  EXPECT_EQ(e.atomXyzSigma[599][0], "  0.0001");
  EXPECT_EQ(e.anisoCount, 1);

  // The 600th and every later atom record shows the message again; their
  // uncertainty and anisotropic records have no atom to go to.
  for (int n = 600; n <= 602; ++n) {
    // StoreMF adds single records to the entry that decode has filled. Each round brings one
    // message, from the atom record alone, which makes three in all.
    StoreMF(e, atomLine(n), t.tables, sink);
    StoreMF(e, recordLine(A, "G0012", {{22, "  0.0009"}}), t.tables, sink);
    StoreMF(e, recordLine(A, "G0013", {{19, "2"}, {22, "  0.0900"}}), t.tables, sink);
  }
  EXPECT_EQ(e.atomCount, 602);
  // The count goes on past the capacity, so code that walks the lists must stop at storedAtoms(),
  // not at atomCount.
  EXPECT_EQ(e.storedAtoms(), 599);
  EXPECT_EQ(sink.warnings, std::vector<std::string>(3, std::string(kAtomLimitMessage)));
  EXPECT_EQ(e.atomLabels[599], "O599  ");
  EXPECT_EQ(e.atomXyzSigma[599][0], "  0.0001");
  EXPECT_EQ(e.anisoCount, 1);
  // The type "2" of the rejected records must not get through either. This differs from a full
  // anisotropic list, where the type is still taken over.
  EXPECT_EQ(e.anisoType, "1");
  EXPECT_EQ(e.atomLabels.used(), 599);
}

TEST_F(Decoding, AnisotropicRecordsPastThe299thAreCountedButNotStored) {
  std::vector<std::string> lines = {atomLine(1)};
  // All records belong to atom O1. Each writes its own number as B11, which shows which record
  // reached which slot, and only record 301, beyond the capacity, has type "2".
  for (int n = 1; n <= 301; ++n)
    lines.push_back(recordLine(A, "G0013", {{19, n == 301 ? "2" : "1"}, {22, std::to_string(n)}}));
  decode(lines);
  EXPECT_EQ(e.anisoCount, 301);
  EXPECT_EQ(e.storedAniso(), 299);
  // The message is shown once, at the 300th.
  EXPECT_EQ(sink.warnings, std::vector<std::string>{std::string(kAnisoLimitMessage)});
  EXPECT_EQ(e.anisoB11[299], "299     ");
  EXPECT_EQ(e.anisoLabels[299], "O1    ");
  // The type is that of the last record, stored or not.
  EXPECT_EQ(e.anisoType, "2");
  EXPECT_EQ(e.anisoB11.used(), 299);
}

TEST_F(Decoding, AuthorsPastTheSixthSlotAreCountedButNotListed) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 4; ++n) lines.push_back(recordLine(A, "A0152", {{14, "AUTHOR" + std::to_string(n)}}));
  for (int n = 5; n <= 8; ++n)
    lines.push_back(recordLine(A, "A0153", {{14, "WRITER" + std::to_string(n)}, {33, "PLACE" + std::to_string(n)}}));
  decode(lines);
  EXPECT_EQ(e.authorCount, 8);
  // The slot follows from the running count over all author records, whatever their code: the four
  // A0152 records take slots 1 to 4, A0153 takes 5 and 6, and authors 7 and 8 are only counted.
  EXPECT_EQ(e.storedAuthors(), 6);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(e.authorNames[k], "Author" + std::to_string(k));
  for (int k = 5; k <= 6; ++k) {
    EXPECT_EQ(e.authorNames[k], "Writer" + std::to_string(k));
    EXPECT_EQ(e.authorAffiliations[k], "Place" + std::to_string(k));
  }
  // The latest record still sets its single fields.
  EXPECT_EQ(e.author2Name, "Author4");
  EXPECT_EQ(e.author3Name, "Writer8");
  EXPECT_EQ(e.author3Affiliation, "Place8");
  EXPECT_EQ(e.authorNames.used(), 6);
}

TEST_F(Decoding, A0151StoresTheFirstThreeAuthorsOnly) {
  // The fourth A0151 raises the count to 4 and replaces author1Name but writes no slot. The A0152
  // after it is author 5 and goes to slot 5, so slot 4 stays empty and the list has a gap.
  decode({recordLine(A, "A0151", {{14, "ONE"}}), recordLine(A, "A0151", {{14, "TWO"}}),
          recordLine(A, "A0151", {{14, "THREE"}}), recordLine(A, "A0151", {{14, "FOUR"}}),
          recordLine(A, "A0152", {{14, "FIVE"}})});
  EXPECT_EQ(e.authorCount, 5);
  EXPECT_EQ(e.authorNames[3], "Three");
  EXPECT_EQ(e.authorNames[4], "");
  EXPECT_EQ(e.authorNames[5], "Five");
  EXPECT_EQ(e.author1Name, "Four");
}

TEST_F(Decoding, SpaceGroupNumberBeyondSixteenBitsIsNotGiven) {
  struct Case {
    std::string field;
    std::int16_t number;
    bool reported;
  };
  // Both ends of the 16-bit range are accepted and one step beyond gives 0 with an error. A
  // fraction is cut, not rounded: 14.99 gives 14. A text that is no number gives 0 without an
  // error.
  const std::vector<Case> cases = {{"32767", 32767, false}, {"32768", 0, true},  {"-32768", -32768, false},
                                   {"-32769", 0, true},     {"1E9", 0, true},    {"14.99", 14, false},
                                   {"P21", 0, false}};
  for (const Case& c : cases) {
    RecordingSink s;
    e.clear();
    StoreMF(e, recordLine(A, "E0110", {{14, c.field}, {24, "P21/C"}}), t.tables, s);
    EXPECT_EQ(e.spaceGroupNumber, c.number) << c.field;
    EXPECT_EQ(s.errors.size(), c.reported ? 1u : 0u) << c.field;
    // The positions are found by the symbol, so a rejected number does not stop the lookup.
    EXPECT_EQ(e.equivalentPositionCount, 4) << c.field;
  }
  e.clear();
  // clear() has emptied the accession number and StoreMF is called directly, so it is set by hand;
  // the expected message ends with it.
  e.accessionNumber = A;
  sink.list.clear();
  StoreMF(e, recordLine(A, "E0110", {{14, "99999"}, {24, "P21/C"}}), t.tables, sink);
  EXPECT_EQ(sink.list, std::vector<std::string>{"SbErr at ACSS= E0110: space-group number out of range 99999 " + A});
}

TEST_F(Decoding, SpgrBlockLongerThan192KeepsTheFirst192) {
  decode({recordLine(A, "E0110", {{14, "999"}, {24, "PBIG"}})});
  EXPECT_EQ(e.spaceGroupSymbol, "Pbig");
  // Here the count itself stops at the capacity, unlike atomCount and anisoCount.
  EXPECT_EQ(e.equivalentPositionCount, 192);
  EXPECT_EQ(e.equivalentPositions[192], "x,y,z");
  EXPECT_EQ(e.equivalentPositions.used(), 192);
  EXPECT_EQ(sink.errors, std::vector<std::string>{"SPGR.txt: Pbig lists 200 positions; only the first 192 are kept"});
}

TEST_F(Decoding, SpgrBlockEndingEarlyKeepsTheLinesItHas) {
  decode({recordLine(A, "E0110", {{14, "998"}, {24, "PSHORT"}})});
  // The count is that of the lines found, 2, not the 5 the block announces, so no empty slot is
  // counted.
  EXPECT_EQ(e.equivalentPositionCount, 2);
  EXPECT_EQ(e.equivalentPositions[2], "-x,-y,-z");
  EXPECT_EQ(sink.errors, std::vector<std::string>{"SPGR.txt: the block of Pshort ends after 2 of 5 positions"});
}

TEST_F(Decoding, WithoutTablesNothingIsLookedUp) {
  // Left without tables on purpose. The symbol is still brought into its usual form, since that
  // needs no table, and the failed lookups are not reported.
  DecodingTables none;
  StructureEntry bare;
  RecordingSink quiet;
  decodeEntry(bare,
              {recordLine(A, "A0111", {{14, "ACTA C"}, {31, "ACTA CRYST."}}),
               recordLine(A, "E0110", {{14, "14"}, {24, "P21/C"}})},
              none, quiet);
  EXPECT_EQ(bare.journalCoden, "");
  EXPECT_EQ(bare.spaceGroupSymbol, "P21/c");
  EXPECT_EQ(bare.equivalentPositionCount, 0);
  EXPECT_TRUE(quiet.list.empty());
  // A symbol the table does not list: no positions, no message.
  decode({recordLine(A, "E0110", {{14, "14"}, {24, "P 1 21/C 1"}})});
  // Only the blanks go and the case changes; the long symbol is not turned into P21/c, which the
  // fixture does list with 4 positions.
  EXPECT_EQ(e.spaceGroupSymbol, "P121/c1");
  EXPECT_EQ(e.equivalentPositionCount, 0);
  EXPECT_TRUE(sink.list.empty());
}

TEST_F(Decoding, ClearEmptiesEveryField) {
  decode(readLines(fixturePath("full_entry.txt")));
  // Without this check a missing fixture file, which reads as no lines, would let the test of
  // clear() pass on an entry that was never filled.
  ASSERT_FALSE(filledFields(e).empty());
  e.clear();
  EXPECT_EQ(filledFields(e), Fields{});
  // The site of the last atom is gone too: a "*" atom starts empty.
  decode({recordLine(A, "G0011", {{14, "NA"}, {16, "9"}, {19, "*"}})});
  EXPECT_EQ(e.atomXyz[1], (Xyz{"", "", ""}));
  EXPECT_EQ(e.atomBType[1], "");
}

TEST_F(Decoding, ClearResetsOnlyWhatWasUsedAndLeavesNoTrace) {
  std::vector<std::string> big;
  for (int n = 1; n <= 599; ++n) big.push_back(atomLine(n));
  for (int n = 1; n <= 299; ++n) big.push_back(recordLine(A, "G0013", {{19, "1"}, {22, "1"}}));
  big.push_back(recordLine(A, "E0110", {{24, "FM3M"}}));
  decode(big);
  ASSERT_EQ(e.equivalentPositionCount, 48);
  e.clear();
  // used() must return to 0 as well: it tells clear() how far to go, and the next entry starts
  // from it.
  EXPECT_EQ(e.atomLabels.used(), 0);
  EXPECT_EQ(filledFields(e), Fields{});

  // An entry decoded into the reused entry equals one decoded afresh.
  decode(readLines(fixturePath("full_entry.txt")));
  StructureEntry fresh;
  RecordingSink other;
  decodeEntry(fresh, readLines(fixturePath("full_entry.txt")), t.tables, other);
  // Compares entryFields, not filledFields, so that empty texts and zeros must agree too.
  EXPECT_EQ(entryFields(e), entryFields(fresh));
}

}  // namespace
}  // namespace lyrd::entrytest
