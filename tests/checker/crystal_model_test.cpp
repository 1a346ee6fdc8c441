// The model's bounds and the reset of every run.
#include "checker/crystal_model.h"

#include <gtest/gtest.h>

#include "checker_fixture.h"

namespace lyrd::checkertest {

TEST(CrystalModel, ArraysHoldTheirBoundsWithOneBasedNumbering) {
  CrystalModel m;
  EXPECT_EQ(m.atoms.size(), static_cast<std::size_t>(kAtomSlots + 1));
  EXPECT_EQ(m.equivPos.size(), static_cast<std::size_t>(kMaxEquivPos + 1));
  EXPECT_EQ(m.nb.size(), static_cast<std::size_t>(kAtomSlots + 1));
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
