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
