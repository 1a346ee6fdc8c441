// Whole runs on every entry of the sample database as the query program
// writes it (record lines, STD report, CIF): the three files of one entry
// give the same unit cell, volume and formula from the atom list, and the
// report is complete.
#include <gtest/gtest.h>

#include <map>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

struct RunFacts {
  int inputAtoms = 0, cellAtoms = 0;
  float volume = 0;
  std::string atomFormula;
  std::vector<std::string> errors;
};

class SampleRunsTest : public CheckerSessionTest {
 protected:
  bool jstVolumeGiven(const std::string& acc) {
    for (const std::string& line : fileLines(working() / (acc + ".jst")))
      if (line.compare(8, 5, "D0210") == 0) return true;
    return false;
  }
  RunFacts facts(const std::string& file) {
    check(file);
    RunFacts f;
    f.inputAtoms = model().noAtomAsy;
    f.cellAtoms = model().noAtomCell;
    f.volume = model().volCalc;
    f.atomFormula = listValue("List1", "Formula from Atoms List = ");
    f.errors = model().errList;
    return f;
  }
};

TEST_F(SampleRunsTest, TheThreeFormatsOfEveryEntryGiveTheSameCell) {
  std::vector<std::string> entries = useSampleDatabase();
  ASSERT_FALSE(entries.empty());
  extract(entries, "3");
  extract(entries, "1");
  extract(entries, "2");
  open();
  for (const std::string& acc : entries) {
    SCOPED_TRACE(acc);
    RunFacts jst = facts(acc + ".jst");
    RunFacts std_ = facts(acc + ".out");
    RunFacts cif = facts(acc + ".cif");
    ASSERT_GT(jst.inputAtoms, 0);
    EXPECT_EQ(std_.inputAtoms, jst.inputAtoms);
    EXPECT_EQ(cif.inputAtoms, jst.inputAtoms);
    EXPECT_EQ(std_.cellAtoms, jst.cellAtoms);
    EXPECT_EQ(cif.cellAtoms, jst.cellAtoms);
    // The STD and CIF writers give the cell constants as the record does
    // (with their uncertainties), so the volume is the same.
    EXPECT_NEAR(std_.volume, jst.volume, jst.volume * 1e-5);
    EXPECT_NEAR(cif.volume, jst.volume, jst.volume * 1e-5);
    EXPECT_EQ(std_.atomFormula, jst.atomFormula);
    EXPECT_EQ(cif.atomFormula, jst.atomFormula);
    // STD has no space-group number and so no cell rule; STD and CIF carry no
    // given volume, so only the record lines check it.
    auto has = [](const std::vector<std::string>& e, const std::string& s) {
      return std::find(e.begin(), e.end(), s) != e.end();
    };
    EXPECT_TRUE(has(std_.errors, "Cell Volume not given; skip check on Cell Volume"));
    EXPECT_TRUE(has(cif.errors, "Cell Volume not given; skip check on Cell Volume"));
    if (jstVolumeGiven(acc)) {
      EXPECT_FALSE(has(jst.errors, "Cell Volume not given; skip check on Cell Volume"));
    }
    EXPECT_FALSE(fileLines(working() / (acc + ".tlr")).empty());
  }
}

}  // namespace
}  // namespace lyrd::checkertest
