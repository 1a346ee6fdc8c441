// The model's bounds and the reset of every run.
#include "checker/crystal_model.h"

#include <gtest/gtest.h>

#include "checker_fixture.h"

namespace lyrd::checkertest {

TEST(CrystalModel, ArraysHoldTheirBoundsWithOneBasedNumbering) {
  // The documented bounds: as many input atoms as the unit-cell list holds
  // (32000), per-atom arrays of 2000 entries at the start (atom 1 to 2000,
  // grown as atoms are stored), 192 equivalent positions (1 to 192); slot 0
  // is unused.
  EXPECT_EQ(kMaxAtoms, 32000);
  EXPECT_EQ(kMaxAtoms, kMaxListAtoms);
  EXPECT_EQ(kMaxEquivPos, 192);
  CrystalModel m;
  EXPECT_EQ(m.atoms.size(), 2001u);
  EXPECT_EQ(m.equivPos.size(), 193u);
  EXPECT_EQ(m.nb.size(), 2001u);
  // Numbering from 1: atom n is the n-th slot, and the last one is writable.
  m.atom(2000).labelEl = "Zr";
  EXPECT_EQ(m.atoms[2000].labelEl, "Zr");
  m.atom(1).labelEl = "C";
  EXPECT_EQ(m.atoms[1].labelEl, "C");
  EXPECT_TRUE(m.atoms[0].labelEl.empty());
}

TEST(CrystalModel, CleaMemResetsEverythingARunComputes) {
  CrystalModel m;
  m.zValue = 4;
  m.atom(3).occ = 0.5f;
  m.atom(3).radIn0 = 1.2f;
  m.atom(3).atomRadius = 2;
  m.dcEditor = 3.5f;
  m.noAtom = 12;
  m.shortBonds.push_back({1, 2, 1.0f, 1.2f});
  m.errList.push_back("x");
  m.noErr = 1;
  // The atom slots and neighbour rows are kept from run to run: every one
  // back to its start value, the list back to its 2000 slots.
  m.atom(2000).labelEl = "a label longer than any short string";
  m.atom(2000).repFlag = "R";
  m.atom(2000).fract = {0.1f, 0.2f, 0.3f};
  m.atom(2000).iAsym = 7;
  m.reserveAtom(2600);
  m.atom(2600).labelEl = "Zr";
  Neighbour bond;
  bond.atom = 2;
  bond.dist = 1.5f;
  bond.code = 'B';
  m.nb[5].push_back(bond);
  m.nb[2000].resize(40);
  CleaMem(m);
  EXPECT_EQ(m.zValue, 0);
  EXPECT_EQ(m.atom(3).occ, 1);
  EXPECT_EQ(m.atom(3).radIn0, 0);
  EXPECT_EQ(m.atom(3).atomRadius, 0);
  EXPECT_EQ(m.dcEditor, 0);
  EXPECT_EQ(m.noAtom, 0);
  EXPECT_TRUE(m.shortBonds.empty());
  EXPECT_TRUE(m.errList.empty());
  EXPECT_EQ(m.noErr, 0);
  const CrystalModel fresh;
  EXPECT_EQ(m.atoms.size(), fresh.atoms.size());
  EXPECT_EQ(m.nb.size(), fresh.nb.size());
  const Atom& a = m.atom(2000);
  EXPECT_EQ(a.labelEl, "");
  EXPECT_EQ(a.repFlag, "");
  EXPECT_EQ(a.fract, (std::array<float, 3>{}));
  EXPECT_EQ(a.iAsym, 0);
  EXPECT_EQ(a.occ, 1);
  EXPECT_TRUE(m.nb[5].empty());
  EXPECT_TRUE(m.nb[2000].empty());
  EXPECT_EQ(m.nb[2000].capacity(), 0u);  // a large run's rows are not held for the next
  EXPECT_EQ(m.equivPos.size(), fresh.equivPos.size());
  EXPECT_EQ(m.molecules.size(), fresh.molecules.size());
}

class ErrorListTest : public CheckRunTest {};

TEST_F(ErrorListTest, SbErrKeepsAtMostTheBoundAndStillShowsLaterMessages) {
  for (int i = 0; i < kMaxErrors + 5; ++i) run().SbErr("message " + std::to_string(i));
  EXPECT_EQ(model().noErr, kMaxErrors);
  EXPECT_EQ(model().errList.size(), static_cast<std::size_t>(kMaxErrors));
  EXPECT_EQ(list2().size(), static_cast<std::size_t>(kMaxErrors + 5));
  EXPECT_EQ(list2().back(), "message 1004");
}

}  // namespace lyrd::checkertest
