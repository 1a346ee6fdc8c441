// Bonding classes and radii: the element defaults, the neighbour rules of
// the framework, anion and metal elements, and radii given in the input.
#include <gtest/gtest.h>

#include "checker/contacts/bonding_classes.h"
#include "checker/contacts/distance.h"
#include "contacts_fixture.h"

namespace lyrd::checkertest {

class BondingClassTest : public ContactsTest {
 protected:
  // Atom 1 of `symbol` at the origin with `n` atoms of `partner` at distance
  // d, along the axes and their opposites; all of them input atoms.
  void star(const std::string& symbol, const std::string& partner, int n, float d) {
    add(symbol, "1", 0, 0, 0);
    const float dir[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int k = 0; k < n; ++k) add(partner, std::to_string(k + 1), d * dir[k][0], d * dir[k][1], d * dir[k][2]);
    finish(n + 1);
  }
  void classify() {
    DistCalc(crun());
    RepAtm(crun());
    NatATM(crun());
  }
  int cls(int i) { return model().atom(i).bondClass; }
  float radius(int i) { return model().atom(i).atomRadius; }
  const ElementData& el(const char* s) { return *table().entry(table().number(s)); }
};

TEST_F(BondingClassTest, OxygenStaysAnAnionWithItsAnionRadius) {
  star("O", "C", 2, 1.4f);  // bonded to carbon: still class 1
  classify();
  EXPECT_EQ(cls(1), 1);
  EXPECT_FLOAT_EQ(radius(1), el("O").rng);
  EXPECT_EQ(model().atom(1).defClass, 1);
}

TEST_F(BondingClassTest, ChlorineWithoutPartnerIsChlorideWithOneIsCovalent) {
  // Window of Cl: rbd Cl + rbd partner + .3 must exceed the distance.
  star("Cl", "Na", 1, 2.8f);  // 1.0 + 1.5 + .3 = 2.8: not inside
  classify();
  EXPECT_EQ(cls(1), 1);
  EXPECT_FLOAT_EQ(radius(1), el("Cl").rng);
}

TEST_F(BondingClassTest, ChlorineBondedToCarbonIsCovalentWithTheAnionRadiusStill) {
  star("Cl", "C", 1, 1.75f);
  classify();
  EXPECT_EQ(cls(1), 0);
  EXPECT_FLOAT_EQ(radius(1), el("Cl").rng);
}

TEST_F(BondingClassTest, SiliconWithFourOxygensIsAnOxoAnionCentre) {
  star("Si", "O", 4, 1.6f);
  classify();
  EXPECT_EQ(cls(1), 4);
  EXPECT_FLOAT_EQ(radius(1), el("Si").rct);
}

TEST_F(BondingClassTest, SiliconWithTwoOxygensIsCovalent) {
  star("Si", "O", 2, 1.6f);
  classify();
  EXPECT_EQ(cls(1), 0);
  EXPECT_FLOAT_EQ(radius(1), el("Si").rbd);
}

TEST_F(BondingClassTest, SiliconAmongMetalsIsAnAnion) {
  star("Si", "Na", 2, 2.6f);  // 1.0 + 1.5 + .3 = 2.8 > 2.6
  classify();
  EXPECT_EQ(cls(1), 1);
  EXPECT_FLOAT_EQ(radius(1), el("Si").rng);
}

TEST_F(BondingClassTest, MetalWithThreeAnionsIsACationWithTwoItStaysAMetal) {
  star("Fe", "O", 3, 2.0f);  // 1.25 + .75 + .3 = 2.3 > 2.0
  classify();
  EXPECT_EQ(cls(1), 3);
  EXPECT_FLOAT_EQ(radius(1), el("Fe").rct);
}

TEST_F(BondingClassTest, MetalWithTwoAnionsIsClassTwoWithItsCationRadius) {
  star("Fe", "O", 2, 2.0f);
  classify();
  EXPECT_EQ(cls(1), 2);
  EXPECT_FLOAT_EQ(radius(1), el("Fe").rct);
}

TEST_F(BondingClassTest, MetalAmongMetalsHasItsMetallicRadius) {
  star("Fe", "Fe", 2, 2.5f);
  classify();
  EXPECT_EQ(cls(1), 2);
  EXPECT_FLOAT_EQ(radius(1), el("Fe").rme);
}

TEST_F(BondingClassTest, MercuryBondedToMercuryIsCovalent) {
  star("Hg", "Hg", 1, 2.5f);  // 1.25 + 1.25 + .3 = 2.8 > 2.5
  classify();
  EXPECT_EQ(cls(1), 0);
  EXPECT_FLOAT_EQ(radius(1), el("Hg").rbd);
  // The second one, handled after, reads the first one's final class 0 as
  // a covalent neighbour and becomes a metal with the cation radius.
  EXPECT_EQ(cls(2), 2);
  EXPECT_FLOAT_EQ(radius(2), el("Hg").rct);
}

TEST_F(BondingClassTest, ClassThreeCationsAreJudgedByTheirOwnRadii) {
  add("Fe", "1", 0, 0, 0);
  add("Fe", "2", 2.5f, 0, 0);
  for (int k = 0; k < 3; ++k) {
    add("O", std::to_string(k + 1), -2.0f, 0, 0);
    model().atom(count_).orth.y = static_cast<float>(k) * 3 - 3;  // O at (-2, -3..3): two far out
  }
  // The two oxygens 3.6 away are outside the window; give Fe1 three at 2.0.
  model().atom(3).orth.y = 0;
  model().atom(4).orth.x = 0;
  model().atom(4).orth.y = 2.0f;
  model().atom(5).orth.x = 0;
  model().atom(5).orth.y = -2.0f;
  finish(5);
  Distance(crun());
  EXPECT_EQ(cls(1), 3);
  EXPECT_EQ(cls(2), 2);
  EXPECT_EQ(code(1, 2), 'M');  // 2-3 pair: rme + rme = 2.5
}

TEST_F(BondingClassTest, RadiiGivenInTheInputOverrideTheRules) {
  star("Fe", "O", 3, 2.0f);
  model().atom(1).radIn2 = 1.1f;
  classify();
  EXPECT_EQ(cls(1), 2);  // not 3: the rules do not run
  EXPECT_FLOAT_EQ(radius(1), 1.1f);
}

TEST_F(BondingClassTest, RadiusGivenForDefaultClassZeroAndOneKeepsTheDefaultClass) {
  add("Si", "1", 0, 0, 0);
  add("Cl", "1", 2.0f, 0, 0);  // inside each other's window
  add("Na", "1", -2.6f, 0, 0);
  finish(3);
  model().atom(1).radIn0 = 0.9f;
  model().atom(2).radIn1 = 1.9f;
  classify();
  EXPECT_EQ(cls(1), 0);
  EXPECT_FLOAT_EQ(radius(1), 0.9f);
  EXPECT_EQ(cls(2), 1);  // without the radius, bonded to Si: class 0
  EXPECT_FLOAT_EQ(radius(2), 1.9f);
}

TEST_F(BondingClassTest, ClassThreeAndFourElementsTakeTheirClassAndAGivenRadius) {
  // M (mixed cation site) is class 3 and Lp (lone pair) class 4 in the table.
  add("M", "1", 0, 0, 0);
  add("Lp", "1", 5, 0, 0);
  add("Lp", "2", 10, 0, 0);
  finish(3);
  model().atom(1).radIn34 = 0.8f;
  model().atom(2).radIn34 = -0.5f;  // a negative radius counts
  classify();
  EXPECT_EQ(cls(1), 3);
  EXPECT_FLOAT_EQ(radius(1), 0.8f);
  EXPECT_EQ(cls(2), 4);
  EXPECT_FLOAT_EQ(radius(2), -0.5f);
  EXPECT_EQ(cls(3), 4);
  EXPECT_FLOAT_EQ(radius(3), table().entry(107)->rct);
}

TEST_F(BondingClassTest, EveryImageTakesTheClassOfItsInputAtomsRepresentative) {
  // Si1 at the origin with four oxygens is the representative (centre 0);
  // its image far away has no neighbours of its own.
  add("Si", "1", 0, 0, 0);
  for (int k = 0; k < 4; ++k)
    add("O", std::to_string(k + 1), k < 2 ? (k == 0 ? 1.6f : -1.6f) : 0, k >= 2 ? (k == 2 ? 1.6f : -1.6f) : 0, 0);
  add("Si", "1", 30, 30, 30, 1, 1);
  finish(5);
  classify();
  EXPECT_EQ(model().atom(6).repFlag, "N");
  EXPECT_EQ(model().atom(6).repAtom, 1);
  EXPECT_EQ(cls(6), 4);
  EXPECT_FLOAT_EQ(radius(6), el("Si").rct);
}

TEST_F(BondingClassTest, TwoInputAtomsOfOneElementCanEndInDifferentClasses) {
  add("Cl", "1", 0, 0, 0);
  add("Cl", "2", 10, 0, 0);
  add("C", "1", 11.75f, 0, 0);
  finish(3);
  classify();
  EXPECT_EQ(cls(1), 1);
  EXPECT_EQ(cls(2), 0);
}

// Phosphorus reads the classes of its neighbours' input atoms: with oxygens
// (class 1) it is covalent, and with three or more an oxo-anion centre.
TEST_F(BondingClassTest, PhosphorusWithFourOxygensIsAnOxoAnionCentre) {
  star("P", "O", 4, 1.5f);
  classify();
  EXPECT_EQ(cls(1), 4);
}

TEST_F(BondingClassTest, HydrogenOnAMetalIsHydrideElseCovalent) {
  add("H", "1", 0, 0, 0);
  add("Na", "1", 1.8f, 0, 0);  // .25 + 1.5 + .3 = 2.05 > 1.8
  add("H", "2", 10, 0, 0);
  add("C", "1", 11, 0, 0);
  finish(4);
  classify();
  EXPECT_EQ(cls(1), 1);
  EXPECT_FLOAT_EQ(radius(1), el("H").rng);
  EXPECT_EQ(cls(3), 0);
  EXPECT_FLOAT_EQ(radius(3), el("H").rng);  // class 1 elements always get rng
}

}  // namespace lyrd::checkertest
