// Neighbour rows and representatives: the grid search gives the rows of the
// all-pair comparison exactly (same atoms, order and single distances), with
// ties by atom number, the 600 limit and doubled sites left out.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "checker/contacts/distance.h"
#include "contacts_fixture.h"

namespace lyrd::checkertest {

namespace {

std::vector<std::vector<Neighbour>> rowsOf(const CrystalModel& m) {
  return std::vector<std::vector<Neighbour>>(m.nb.begin(), m.nb.begin() + m.noAtom + 1);
}

void expectSameRows(const std::vector<std::vector<Neighbour>>& a, const std::vector<std::vector<Neighbour>>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size()) << "row " << i;
    for (std::size_t k = 0; k < a[i].size(); ++k) {
      ASSERT_EQ(a[i][k].atom, b[i][k].atom) << "row " << i << " column " << k + 1;
      ASSERT_EQ(std::memcmp(&a[i][k].dist, &b[i][k].dist, sizeof(float)), 0) << "row " << i << " column " << k + 1;
    }
  }
}

}  // namespace

class NeighbourRowTest : public ContactsTest {
 protected:
  // Both ways of the grid search (every pair held at once, and atom by
  // atom, as dense cells take) against the all-pair comparison.
  void compareWithAllPairs() {
    DistCalcAllPairs(crun());
    auto reference = rowsOf(model());
    DistCalc(crun());
    expectSameRows(rowsOf(model()), reference);
    DistCalc(crun(), 0);
    expectSameRows(rowsOf(model()), reference);
  }
};

TEST_F(NeighbourRowTest, GridSearchMatchesAllPairsOnScatteredAtoms) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-3, 22);
  for (int k = 0; k < 1500; ++k)
    add("C", std::to_string(k), coordinate(random), coordinate(random), coordinate(random));
  finish(100, 400, 5.5f);
  compareWithAllPairs();
}

// A simple cubic lattice: many neighbours at exactly equal distances, and
// more than 600 within range, so the cut falls inside a shell of ties.
TEST_F(NeighbourRowTest, GridSearchMatchesAllPairsWithTiesAndTheSixHundredLimit) {
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 12; ++y)
      for (int z = 0; z < 12; ++z)
        add("C", "1", 0.75f * static_cast<float>(x), 0.75f * static_cast<float>(y), 0.75f * static_cast<float>(z));
  finish(1, 0, 5);
  compareWithAllPairs();
  std::size_t full = 0;
  for (int i = 1; i <= model().noAtom; ++i) {
    const auto& row = model().nb[static_cast<std::size_t>(i)];
    EXPECT_LE(row.size(), 600u);
    full += row.size() == 600u ? 1 : 0;
    for (std::size_t k = 1; k < row.size(); ++k) {
      ASSERT_LE(row[k - 1].dist, row[k].dist);
      if (row[k - 1].dist == row[k].dist) {
        ASSERT_LT(row[k - 1].atom, row[k].atom);
      }
    }
  }
  EXPECT_GT(full, 0u);
}

TEST_F(NeighbourRowTest, EqualDistancesKeepAscendingAtomNumbers) {
  add("C", "1", 0, 0, 0);
  add("O", "1", 0, 0, 2);
  add("O", "2", 2, 0, 0);
  add("O", "3", 0, 2, 0);
  add("O", "4", 1, 0, 0);
  finish(5);
  DistCalc(crun());
  const auto& row = model().nb[1];
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0].atom, 5);
  EXPECT_EQ(row[1].atom, 2);
  EXPECT_EQ(row[2].atom, 3);
  EXPECT_EQ(row[3].atom, 4);
  EXPECT_FLOAT_EQ(row[1].dist, 2.0f);
}

TEST_F(NeighbourRowTest, ADoubledSiteAndAtomsBeyondDmaxAreNoNeighbours) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 0.01f, 0, 0);   // squared distance .0001: the same site
  add("C", "3", 0.015f, 0, 0);  // .000225: a neighbour
  add("C", "4", 5, 0, 0);       // at dmax: a neighbour
  add("C", "5", 5.001f, 0, 0);  // beyond
  add("C", "6", 0, 3, 4);       // at dmax, along a diagonal: on the edge of the cells within reach
  add("C", "7", 0, 3, 4.001f);  // beyond
  finish(7);
  for (double held : {kMaxHeldPairs, 0.0}) {  // both ways of the grid search
    DistCalc(crun(), held);
    std::vector<int> atoms;
    for (const Neighbour& e : model().nb[1]) atoms.push_back(e.atom);
    EXPECT_EQ(atoms, (std::vector<int>{3, 4, 6})) << held;
    EXPECT_EQ(model().nb[1][0].code, 0);
  }
}

TEST_F(NeighbourRowTest, AtomsSpreadFarApartGiveTheSameRows) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 1.5f, 0, 0);
  add("C", "3", 30000, 0, 0);
  add("C", "4", 30000, 1, -20000);
  add("C", "5", 30001, 1, -20000);
  finish(5);
  compareWithAllPairs();
  EXPECT_EQ(model().nb[4].size(), 1u);
}

// Spreads beyond what a whole number of grid cells holds (1e19 Å and more
// from the nearest atom): the grid's cell counts are taken where they cannot
// overflow, and the rows are those of the all-pair comparison; a spread
// beyond a double's range is compared pair by pair.
TEST_F(NeighbourRowTest, AtomsSpreadBeyondAnyGridGiveTheSameRows) {
  for (const float far : {1e19f, 1e25f, 3e38f}) {
    SCOPED_TRACE(far);
    count_ = 0;
    add("C", "1", 0, 0, 0);
    add("C", "2", 1.5f, 0, 0);
    add("C", "3", far, 0, 0);
    add("C", "4", far, 1.25f, 0);
    add("C", "5", -far, 0, -far);
    finish(5);
    compareWithAllPairs();
    ASSERT_EQ(model().nb[1].size(), 1u);
    EXPECT_EQ(model().nb[1][0].atom, 2);
    ASSERT_EQ(model().nb[3].size(), 1u);
    EXPECT_EQ(model().nb[3][0].atom, 4);
    EXPECT_TRUE(model().nb[5].empty());
  }
}

TEST_F(NeighbourRowTest, EveryInputAtomGetsItsBestScoringImageAsRepresentative) {
  // Centre at (5, 5, 5): the image nearest the centre, pulled towards the
  // origin by the 0.2 weight, wins.
  add("C", "1", 2, 2, 2);
  add("C", "1", 6, 6, 6, 1, 1);  // |P-G|^2 3, |P|^2 108: score sqrt(24.6)
  add("C", "1", 4, 4, 4, 1, 1);  // |P-G|^2 3, |P|^2 48: score sqrt(12.6), the best
  finish(1);
  model().centre.x = model().centre.y = model().centre.z = 5;
  RepAtm(crun());
  EXPECT_EQ(model().atom(3).repFlag, "R");
  EXPECT_EQ(model().atom(1).repFlag, "N");
  EXPECT_EQ(model().atom(1).repAtom, 3);
  EXPECT_EQ(model().atom(2).repAtom, 3);
}

TEST_F(NeighbourRowTest, ARepresentativeIsChosenWhateverTheScoreOrTheAtomicWeight) {
  add("C", "1", 200, 0, 0);  // scores far above 99
  add("Q", "1", 0, 0, 0);    // a dummy site
  add("C", "2", 0, 0, 1);
  model().atom(3).atomElem = 0;    // an element the table does not know: no weight
  add("C", "1", 150, 0, 0, 1, 1);  // the better image of C1
  add("C", "1", 0, 0, 0, 1, 1);    // beyond the unit cell: never chosen
  finish(3, 4);
  RepAtm(crun());
  EXPECT_EQ(model().atom(1).repAtom, 4);
  EXPECT_EQ(model().atom(4).repFlag, "R");
  EXPECT_EQ(model().atom(2).repAtom, 2);
  EXPECT_EQ(model().atom(3).repAtom, 3);
  EXPECT_EQ(model().atom(5).repFlag, "N");
  EXPECT_EQ(model().atom(5).repAtom, 4);
}

}  // namespace lyrd::checkertest
