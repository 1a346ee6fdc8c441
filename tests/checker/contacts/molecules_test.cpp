// Molecules: grown along "B" bonds through every image, with their formula
// texts and the limits of 30 molecules and 900 atoms.
#include "checker/contacts/molecules.h"

#include <gtest/gtest.h>

#include "checker/contacts/distance.h"
#include "contacts_fixture.h"

namespace lyrd::checkertest {

class MoleculeTest : public ContactsTest {
 protected:
  void build() {
    Distance(crun());
    StoMol(crun());
  }
};

// A six-ring with its hydrogens on a centre of symmetry at the origin: three
// carbons and three hydrogens are input atoms, the other half images.
TEST_F(MoleculeTest, ACentrosymmetricMoleculeIsBuiltWhole) {
  addCentrosymmetricRing();
  build();
  ASSERT_EQ(model().nMol, 1);
  const Molecule& mol = model().molecules[1];
  EXPECT_EQ(mol.atoms.size(), 12u);
  EXPECT_EQ(mol.formula, "H6C6");
  EXPECT_EQ(list2().back(), "End of Molecule Building, NMol= 1");
}

TEST_F(MoleculeTest, EthanolsFormulaTextWritesEveryCountInElementOrder) {
  add("C", "1", 0, 0, 0);
  add("C", "2", 1.5f, 0, 0);
  add("O", "1", 3.0f, 0, 0);
  add("H", "1", -0.6f, 0.8f, 0);
  add("H", "2", -0.6f, -0.8f, 0);
  add("H", "3", -0.6f, 0, 0.8f);
  add("H", "4", 1.5f, 0.8f, 0.6f);
  add("H", "5", 1.5f, -0.8f, 0.6f);
  add("H", "6", 3.6f, 0.8f, 0);
  finish(9);
  build();
  ASSERT_EQ(model().nMol, 1);
  EXPECT_EQ(model().molecules[1].formula, "H6C2O1");
  EXPECT_EQ(model().molecules[1].atoms.front(), 1);  // grown from C1's representative
  EXPECT_EQ(model().molecules[1].atoms.size(), 9u);
}

TEST_F(MoleculeTest, AnIonicSaltBuildsNoMolecule) {
  add("Na", "1", 0, 0, 0);
  add("Cl", "1", 3, 0, 0);
  add("Cl", "1", 0, 3, 0, 1, 2);
  add("Na", "1", 3, 3, 0, 1, 1);
  finish(2);
  build();
  EXPECT_EQ(code(1, 2), 'C');
  EXPECT_EQ(model().nMol, 0);
  EXPECT_EQ(model().molecules.size(), 1u);
  EXPECT_EQ(list2().back(), "End of Molecule Building, NMol= 0");
}

TEST_F(MoleculeTest, CationAnionAndMetalBondsJoinNothing) {
  // C1-H1 is a molecule; the sodium next to H1 (class 1 hydride neighbour
  // through "C") and the metal pair are not part of it.
  add("C", "1", 0, 0, 0);
  add("O", "1", 1.5f, 0, 0);
  add("Na", "1", 3.75f, 0, 0);  // O-Na at 2.25: "C"
  add("Na", "2", 7.25f, 0, 0);  // Na-Na at 3.5: "M"
  finish(4);
  build();
  EXPECT_EQ(code(2, 3), 'C');
  EXPECT_EQ(code(3, 4), 'M');
  ASSERT_EQ(model().nMol, 1);
  EXPECT_EQ(model().molecules[1].formula, "C1O1");
}

TEST_F(MoleculeTest, BuildingStopsAtThirtyMolecules) {
  for (int k = 0; k < 31; ++k) {
    add("H", std::to_string(2 * k + 1), 10.0f * static_cast<float>(k), 0, 0);
    add("H", std::to_string(2 * k + 2), 10.0f * static_cast<float>(k) + 0.75f, 0, 0);
  }
  finish(62);
  build();
  ASSERT_EQ(model().nMol, 30);
  EXPECT_EQ(model().molecules.size(), 31u);
  EXPECT_EQ(model().molecules[30].atoms.front(), 59);
  EXPECT_EQ(model().molecules[30].formula, "H2");
  EXPECT_EQ(list2().back(), "End of Molecule Building, NMol= 30");
}

TEST_F(MoleculeTest, AMoleculeKeepsItsFirstNineHundredAtoms) {
  // A chain of 950 images of one carbon, 1.5 apart.
  add("C", "1", 0, 0, 0);
  for (int k = 1; k < 950; ++k) add("C", "1", 1.5f * static_cast<float>(k), 0, 0, 1, 1);
  finish(1);
  build();
  ASSERT_EQ(model().nMol, 1);
  EXPECT_EQ(model().molecules[1].atoms.size(), 900u);
  EXPECT_EQ(model().molecules[1].formula, "C900");
  EXPECT_TRUE(list2Has("nm,NaMol=1 901"));
  EXPECT_EQ(list2().back(), "End of Molecule Building, NMol= 1");
}

TEST_F(MoleculeTest, AnInputAtomInAnEarlierMoleculeStartsNoOther) {
  // With the centre at (-1, 0, 0), C2's representative is its image C2',
  // on the other side of C1; the molecule of C1 holds C2 and C2', so C2
  // starts no second one from C2'.
  add("C", "1", 0, 0, 0);
  add("C", "2", 1.5f, 0, 0);
  add("C", "2", -1.5f, 0, 0, 1, 2);
  finish(2);
  model().centre.x = -1;
  build();
  EXPECT_EQ(model().atom(2).repAtom, 3);
  ASSERT_EQ(model().nMol, 1);
  EXPECT_EQ(model().molecules[1].formula, "C3");
}

TEST_F(MoleculeTest, FormulaCountsReachElementsAboveOneHundredFour) {
  // X (element 106) is class 1 and bonds to carbon.
  add("C", "1", 0, 0, 0);
  add("X", "1", 1.6f, 0, 0);
  finish(2);
  build();
  ASSERT_EQ(model().nMol, 1);
  EXPECT_EQ(model().molecules[1].formula, "C1X1");
  // Counts are held for every element of the table, Q (108) included.
  Molecule mol;
  mol.elemCount[108] = 2;
  mol.elemCount[107] = 1;
  mol.elemCount[1] = 3;
  EXPECT_EQ(moleculeFormula(crun(), mol), "H3Lp1Q2");
}

}  // namespace lyrd::checkertest
