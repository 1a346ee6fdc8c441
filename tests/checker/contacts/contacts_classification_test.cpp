// Contact codes of neighbour pairs: the pair types, the limits DMin, DMax and
// DVW, the occupancy rule, the second-neighbour check and the contact lists.
#include <gtest/gtest.h>

#include <random>

#include "checker/contacts/bonding_classes.h"
#include "checker/contacts/distance.h"
#include "contacts_fixture.h"

namespace lyrd::checkertest {

namespace {

struct PairCase {
  const char* what;
  const char* a;
  const char* b;
  int classA, classB;
  float d;
  float occA, occB;
  char codeAB;      // code in A's row (0: none)
  float dMin, dvw;  // stored limits of A's row (ignored for unclassified pairs)
};

// Limits with the exact table (A first):
//   C-C 0-0: s 1.5, DMin 1.0, DMax 2.0, V 3.5, DVW 3.0, window to 4.0
//   C-H 0-1: s 1.0, DMin .65 (hydrogen), DMax 1.5
//   O-Na 1-2 / Na-O 2-1: s rng O + rct Na 2.25, DMin 1.75, DMax 2.75 (tolerances of Na; O's are 0)
//   C-Na 0-2: s 2.5, DMin 2.0, DMax 3.0, V 4.0, DVW 3.5
//   Na-Na 2-2: s 3.5, DMin 3.1, DMax 4.0, V 4.5, DVW 4.0
//   Na-Na 3-3 with radii 1.0: s 2.0, DMin 1.5, DMax 2.5, DVW V - .4 = 4.1
//   O-Si 1-4: s 1.5, DMin 1.0, DMax 2.0 ("B": Si in set P); O-Na 1-4: "C"
//   Na-Si 2-4: s rbd Na + rct Si 1.75, DMin 1.35, van der Waals rvw Na + rct Si 2.5, DVW 2.0
const PairCase kPairs[] = {
    {"bond at DMin", "C", "C", 0, 0, 1.0f, 1, 1, 'B', 1.0f, 3.0f},
    {"short bond below DMin", "C", "C", 0, 0, 0.999f, 1, 1, 'E', 1.0f, 3.0f},
    {"shared site: occupancies sum to 1", "C", "C", 0, 0, 0.999f, 0.5f, 0.5f, 'D', 1.0f, 3.0f},
    {"occupancies 1 and .6", "C", "C", 0, 0, 0.999f, 1, 0.6f, 'E', 1.0f, 3.0f},
    {"bond at DMax", "C", "C", 0, 0, 2.0f, 1, 1, 'B', 1.0f, 3.0f},
    {"warning just past DMax", "C", "C", 0, 0, 2.001f, 1, 1, 'W', 1.0f, 3.0f},
    {"past DMax, occupancies sum to 1", "C", "C", 0, 0, 2.001f, 0.5f, 0.5f, 0, 1.0f, 3.0f},
    {"warning just below DVW", "C", "C", 0, 0, 2.999f, 1, 1, 'W', 1.0f, 3.0f},
    {"van der Waals at DVW", "C", "C", 0, 0, 3.0f, 1, 1, 'V', 1.0f, 3.0f},
    {"van der Waals at sum + .5", "C", "C", 0, 0, 4.0f, 1, 1, 'V', 1.0f, 3.0f},
    {"nothing past sum + .5", "C", "C", 0, 0, 4.001f, 1, 1, 0, 1.0f, 3.0f},
    {"C-H bond above DMin less .35", "C", "H", 0, 1, 0.651f, 1, 1, 'B', 0.65f, 2.5f},
    {"C-H short bond", "C", "H", 0, 1, 0.649f, 1, 1, 'E', 0.65f, 2.5f},
    {"C-D as C-H", "C", "D", 0, 1, 0.649f, 1, 1, 'E', 0.65f, 2.5f},
    {"anion-cation bond", "O", "Na", 1, 2, 2.25f, 1, 1, 'C', 1.75f, 3.25f},
    {"cation-anion bond", "Na", "O", 2, 1, 2.75f, 1, 1, 'C', 1.75f, 3.25f},
    {"cation-anion short", "Na", "O", 2, 1, 1.749f, 1, 1, 'E', 1.75f, 3.25f},
    {"carbon on a metal is a bond", "C", "Na", 0, 2, 2.5f, 1, 1, 'B', 2.0f, 3.5f},
    {"metal on a carbon is a bond", "Na", "C", 2, 0, 2.5f, 1, 1, 'B', 2.0f, 3.5f},
    {"carbon on a class-3 cation", "C", "Na", 0, 3, 2.5f, 1, 1, 'C', 2.0f, 3.5f},
    {"metal-metal", "Na", "Na", 2, 2, 3.5f, 1, 1, 'M', 3.1f, 4.0f},
    {"metal-metal at DMax before DVW", "Na", "Na", 2, 2, 4.0f, 1, 1, 'M', 3.1f, 4.0f},
    {"class 2 with class 3", "Na", "Na", 2, 3, 3.5f, 1, 1, 'M', 3.1f, 4.0f},
    {"oxo-anion centre in set P", "O", "Si", 1, 4, 1.5f, 1, 1, 'B', 1.0f, 3.0f},
    {"oxo-anion centre, from the centre", "Si", "O", 4, 1, 2.0f, 1, 1, 'B', 1.0f, 3.0f},
    {"class 4 outside set P", "O", "Na", 1, 4, 2.25f, 1, 1, 'C', 1.75f, 3.25f},
    {"metal and class 4 at bond distance", "Na", "Si", 2, 4, 1.75f, 1, 1, 'W', 1.35f, 2.0f},
    {"metal and class 4 in the window", "Na", "Si", 2, 4, 3.0f, 1, 1, 'V', 1.35f, 2.0f},
    {"metal and class 4 past the window", "Na", "Si", 2, 4, 3.001f, 1, 1, 0, 1.35f, 2.0f},
    {"class 4 and metal short", "Si", "Na", 4, 2, 1.349f, 1, 1, 'E', 1.35f, 2.0f},
    {"metal and class 4, shared site", "Na", "Si", 2, 4, 1.75f, 0.5f, 0.5f, 0, 1.35f, 2.0f},
};

}  // namespace

class PairClassification : public ContactsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairClassification, CodeAndLimitsOfThePair) {
  const PairCase& c = GetParam();
  add(c.a, "1", 0, 0, 0, c.occA);
  add(c.b, "2", c.d, 0, 0, c.occB);
  finish(2);
  DistCalc(crun());
  RepAtm(crun());
  model().atom(1).bondClass = static_cast<int16>(c.classA);
  model().atom(2).bondClass = static_cast<int16>(c.classB);
  DistCheck(crun());
  const Neighbour* e = pair(1, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, c.codeAB) << c.what;
  EXPECT_FLOAT_EQ(e->dMin, c.dMin) << c.what;
  EXPECT_FLOAT_EQ(e->dvw, c.dvw) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, PairClassification, ::testing::ValuesIn(kPairs));

TEST_F(ContactsTest, ClassThreePairsUseTheAtomRadiiAndDvwLessPointFour) {
  add("Na", "1", 0, 0, 0);
  add("Na", "2", 2.5f, 0, 0);      // DMax of radii 1 + 1
  add("Na", "3", 2.5f, 4.05f, 0);  // 4.05 from Na2: W with DVW 4.1, V with 4.0
  finish(3);
  DistCalc(crun());
  RepAtm(crun());
  for (int i = 1; i <= 3; ++i) {
    model().atom(i).bondClass = 3;
    model().atom(i).atomRadius = 1.0f;
  }
  DistCheck(crun());
  EXPECT_EQ(code(1, 2), 'M');
  EXPECT_EQ(code(2, 3), 'W');
  EXPECT_FLOAT_EQ(pair(2, 3)->dvw, 4.1f);
  EXPECT_FLOAT_EQ(pair(2, 3)->dMin, 1.5f);
}

TEST_F(ContactsTest, TwoClassFourAtomsAreNeverClassified) {
  add("Si", "1", 0, 0, 0);
  add("Si", "2", 0.5f, 0, 0);
  finish(2);
  DistCalc(crun());
  RepAtm(crun());
  model().atom(1).bondClass = 4;
  model().atom(2).bondClass = 4;
  DistCheck(crun());
  EXPECT_EQ(code(1, 2), 0);
  EXPECT_EQ(pair(1, 2)->dMin, 0);
  EXPECT_EQ(pair(1, 2)->dvw, 0);
}

TEST(BondCasesTest, PairTypeOfTwoClassesAndNoClassificationOutsideZeroToFour) {
  std::string btp = "1-1";
  BondCases(0, 2, btp);
  EXPECT_EQ(btp, "0-2");
  BondCases(4, 3, btp);
  EXPECT_EQ(btp, "4-3");
  BondCases(7, 0, btp);
  EXPECT_EQ(btp, "4-4");
  btp = "0-0";
  BondCases(0, -1, btp);
  EXPECT_EQ(btp, "4-4");
}

// A class outside 0..4 must not take the pair type of the pair before it.
TEST_F(ContactsTest, AClassOutsideZeroToFourClassifiesNothingWhateverCameBefore) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 1.5f, 0, 0);
  add("Fe", "3", 3.0f, 0, 0);
  finish(3);
  DistCalc(crun());
  RepAtm(crun());
  model().atom(1).bondClass = 0;
  model().atom(2).bondClass = 0;
  model().atom(3).bondClass = 7;
  DistCheck(crun());
  EXPECT_EQ(code(1, 2), 'B');
  EXPECT_EQ(code(2, 1), 'B');
  EXPECT_EQ(code(2, 3), 0);  // would be "B" as a 0-0 pair at 1.5
  EXPECT_EQ(code(3, 2), 0);
  EXPECT_EQ(code(3, 1), 0);
  EXPECT_EQ(pair(3, 2)->dMin, 0);
}

// An element whose table class is outside 0..4 keeps it through the whole
// stage: none of its pairs gets a code, none is listed.
TEST_F(ContactsTest, ElementClassOutsideZeroToFourLeavesItsPairsUncoded) {
  std::vector<std::string> lines;
  for (int z = 1; z <= table().size(); ++z) {
    const ElementData& e = *table().entry(z);
    char buf[8];
    auto f = [&](float v) {
      std::snprintf(buf, sizeof buf, "%4.2f", static_cast<double>(v));
      return std::string(buf);
    };
    lines.push_back(elementRowText(e.elemSymbol, z, z == 26 ? 7 : e.natTable, f(e.rbd).c_str(), f(e.rme).c_str(),
                                   f(e.rvw).c_str(), f(e.rct).c_str(), f(e.rng).c_str(), "1.0", "10.000", ".5", ".5",
                                   ".5", ".5"));
  }
  ElementDataTable odd;
  odd.parse(lines);
  CheckRun r(model(), odd, shippedPositions(), sink_, sink_, report_, OutputMode::Minimum, dir_.string());
  add("C", "1", 0, 0, 0);
  add("Fe", "2", 0.5f, 0, 0);
  add("C", "3", 1.5f, 0, 0);
  finish(3);
  Distance(r);
  EXPECT_EQ(model().atom(2).bondClass, 7);
  EXPECT_EQ(code(1, 2), 0);
  EXPECT_EQ(code(2, 1), 0);
  EXPECT_EQ(code(2, 3), 0);
  EXPECT_EQ(code(1, 3), 'B');
  EXPECT_TRUE(model().shortBonds.empty());
  EXPECT_TRUE(model().warnContacts.empty());
}

// A ring of six carbons with their hydrogens, half of it images of the
// other half: the 1,3 contacts are warnings by distance, but both atoms are
// bonded to a common carbon, so they end as "S" and are listed nowhere.
TEST_F(ContactsTest, AtomsBondedToACommonAtomEndAsSecondNeighboursAndAreNotListed) {
  addCentrosymmetricRing();
  Distance(crun());
  EXPECT_EQ(code(1, 2), 'B');  // C1-C2 at 1.5
  EXPECT_EQ(code(1, 4), 'B');  // C1-H1 at 1.0
  EXPECT_EQ(code(1, 3), 'S');  // C1-C3 at 2.598: below DVW 3.0
  EXPECT_EQ(code(1, 5), 'S');  // C1-H2 at 2.179: below DVW 2.5
  EXPECT_EQ(code(4, 5), 'V');  // H1-H2 at 2.5, two bonds apart only through two carbons
  EXPECT_TRUE(model().shortBonds.empty());
  EXPECT_TRUE(model().warnContacts.empty());
}

// The second-neighbour rule leaves bonds alone and needs bonds "B" on both
// legs; an atom of class 3 takes no part.
TEST_F(ContactsTest, SecondNeighbourRuleNeedsTwoBondsAndSkipsClassThree) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 1.5f, 0, 0);
  add("C", "3", 2.25f, 1.299f, 0);  // 1.5 from C2, 2.598 from C1
  finish(3);
  DistCalc(crun());
  RepAtm(crun());
  DistCheck(crun());
  ASSERT_EQ(code(1, 3), 'W');
  DistCheck2(crun());
  EXPECT_EQ(code(1, 3), 'S');
  EXPECT_EQ(code(3, 1), 'S');

  model().atom(2).bondClass = 3;
  DistCheck(crun());
  DistCheck2(crun());
  EXPECT_NE(code(1, 3), 'S');
}

// The second-neighbour rule as it reads, pair by pair: for each atom (not of
// class 3) and each of its bonds B to an atom not of class 3, every bond B
// of that atom to a third atom not of class 3 turns the first atom's pair
// with the third into 'S' when it is no bond B or C and lies within the two
// van der Waals radii.
void secondNeighboursByTheRule(CrystalModel& m, const ElementDataTable& elements) {
  const auto rvw = [&](int atom) { return elements.entry(m.atom(atom).atomElem)->rvw; };
  for (int i = 1; i <= m.noAtom; ++i) {
    if (m.atom(i).bondClass == 3) continue;
    auto& row = m.nb[static_cast<std::size_t>(i)];
    for (const Neighbour& ea : row) {
      if (ea.code != 'B' || m.atom(ea.atom).bondClass == 3) continue;
      for (const Neighbour& eb : m.nb[static_cast<std::size_t>(ea.atom)]) {
        if (eb.code != 'B' || m.atom(eb.atom).bondClass == 3) continue;
        for (Neighbour& t : row)
          if (t.atom == eb.atom && t.dist <= rvw(i) + rvw(eb.atom) && t.code != 'B' && t.code != 'C') t.code = 'S';
      }
    }
  }
}

// Crowded atoms of several elements and classes, class 3 among them: the
// second-neighbour check turns exactly the pairs that the rule names.
TEST_F(ContactsTest, SecondNeighbourCheckTurnsThePairsOfTheRuleOnCrowdedAtoms) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(0, 9);
  const char* symbols[] = {"C", "C", "O", "H", "Si", "Na", "Fe"};
  for (int k = 0; k < 400; ++k)
    add(symbols[random() % 7], std::to_string(k), coordinate(random), coordinate(random), coordinate(random));
  finish(400);
  DistCalc(crun());
  RepAtm(crun());
  NatATM(crun());
  for (int i = 1; i <= model().noAtom; i += 9) model().atom(i).bondClass = 3;
  DistCheck(crun());
  CrystalModel expected = model();
  secondNeighboursByTheRule(expected, table());
  DistCheck2(crun());
  int turned = 0;
  for (int i = 1; i <= model().noAtom; ++i) {
    const auto& row = model().nb[static_cast<std::size_t>(i)];
    const auto& want = expected.nb[static_cast<std::size_t>(i)];
    ASSERT_EQ(row.size(), want.size());
    for (std::size_t k = 0; k < row.size(); ++k) {
      ASSERT_EQ(row[k].code, want[k].code) << "atom " << i << " neighbour " << row[k].atom;
      turned += row[k].code == 'S' ? 1 : 0;
    }
  }
  EXPECT_GT(turned, 100);
}

TEST_F(ContactsTest, ShortBondsAndWarningsAreListedOncePerInputPairAndDistance) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 0.9f, 0, 0);  // short bond 0.9 from C1
  add("C", "3", 20, 0, 0);
  add("C", "4", 20, 0, 2.5f);        // warning contact with C3
  add("C", "2", -0.9f, 0, 0, 1, 2);  // image of C2: the same pair at the same distance
  add("C", "2", 0, 0.95f, 0, 1, 2);  // image of C2 at another distance
  finish(4);
  Distance(crun());
  // C2's own row has C1 at 0.9 too: the same pair in the other order.
  ASSERT_EQ(model().shortBonds.size(), 2u);
  EXPECT_EQ(model().shortBonds[0].a, 1);
  EXPECT_EQ(model().shortBonds[0].b, 2);
  EXPECT_FLOAT_EQ(model().shortBonds[0].dist, 0.9f);
  EXPECT_FLOAT_EQ(model().shortBonds[0].limit, 1.0f);
  EXPECT_EQ(model().shortBonds[1].b, 2);
  EXPECT_FLOAT_EQ(model().shortBonds[1].dist, 0.95f);
  ASSERT_EQ(model().warnContacts.size(), 1u);
  EXPECT_EQ(model().warnContacts[0].a, 3);
  EXPECT_EQ(model().warnContacts[0].b, 4);
  EXPECT_FLOAT_EQ(model().warnContacts[0].dist, 2.5f);
  EXPECT_FLOAT_EQ(model().warnContacts[0].limit, 3.0f);
}

TEST_F(ContactsTest, ContactListsTakeOnlyTheRowsOfInputAtoms) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 10, 0, 0);
  add("C", "2", 0.5f, 0, 10, 1, 2);  // image of C2
  add("C", "2", 0.9f, 0, 10, 1, 2);  // another image, 0.4 from the first: a short bond of two images
  finish(2);
  Distance(crun());
  EXPECT_EQ(code(3, 4), 'E');
  EXPECT_TRUE(model().shortBonds.empty());
}

// 0.5625 and 0.6875 are exact in binary: true halves at the third decimal.
TEST_F(ContactsTest, DistancesOfTheListsAreRoundedToThreeDecimalsHalfToEven) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 0.5625f, 0, 0);
  add("C", "3", 0, 0, 0.6875f);
  finish(3);
  Distance(crun());
  ASSERT_GE(model().shortBonds.size(), 2u);
  EXPECT_EQ(model().shortBonds[0].dist, 0.562f);
  EXPECT_EQ(model().shortBonds[1].dist, 0.688f);
}

TEST_F(ContactsTest, AFullContactListTakesNoMoreAndSaysSoOnce) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 1, 0, 0);
  finish(2);
  ContactIndex index;
  for (int k = 0; k < kMaxContacts + 5; ++k) ShortBond(crun(), index, 1, 2, 0.5f + 0.0001f * static_cast<float>(k), 1);
  for (int k = 0; k < kMaxContacts + 5; ++k) WarnCntct(crun(), index, 2, 1, 2.0f + 0.0001f * static_cast<float>(k), 3);
  EXPECT_EQ(model().shortBonds.size(), static_cast<std::size_t>(kMaxContacts));
  EXPECT_EQ(model().warnContacts.size(), static_cast<std::size_t>(kMaxContacts));
  EXPECT_EQ(model().errList, (std::vector<std::string>{kShortBondsFull, kWarnContactsFull}));
  EXPECT_EQ(list2(), (std::vector<std::string>{kShortBondsFull, kWarnContactsFull}));
  // A pair already listed is still recognised, and says nothing.
  ShortBond(crun(), index, 2, 1, 0.5f, 1);
  EXPECT_EQ(list2().size(), 2u);
}

TEST_F(ContactsTest, AnAtomWithoutNeighboursTakesPartInNoCheck) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 20, 0, 0);
  finish(2);
  Distance(crun());
  EXPECT_TRUE(model().nb[1].empty());
  EXPECT_TRUE(model().nb[2].empty());
  EXPECT_TRUE(model().shortBonds.empty());
}

}  // namespace lyrd::checkertest
