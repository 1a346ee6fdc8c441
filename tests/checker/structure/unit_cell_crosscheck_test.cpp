// The unit cell of every published structure of the shared samples, read
// directly as a CIF, against cod-tools' cif_fillcell on the same file: the
// same number of atoms in the cell (special positions merged); and Z from
// the atoms equal to the file's own Z wherever its formula matches its atoms;
// and, for every one, its surroundings built whole (short cell edges and
// cells of hundreds of atoms included).
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <map>

#include "checker_session.h"
#include "cod_tools.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {
namespace {


// Z as the file states it.
float fileZ(const fs::path& file) {
  for (const std::string& line : fileLines(file))
    if (startsWith(line, "_cell_formula_units_Z")) return static_cast<float>(leadingNumber(line.substr(21)));
  return 0;
}

// Structures whose unit cell differs from cif_fillcell's, with the reason.
const std::map<std::string, std::string>& knownDifferences() {
  static const std::map<std::string, std::string> known = {
      // The position list leaves out x,y,z: cif_fillcell then drops the
      // input atoms themselves (30); gemmi's unit cell has 40, as we do.
      {"8103382.cif", "the position list lacks the identity"},
      // Coordinates written as fractions ("1/4"), which are no CIF numbers:
      // cif_fillcell reads 1/4 as 0 and puts Bi1 (2e of P21/m, y = 1/4) on a
      // general position; read as fractions the sites keep their
      // multiplicities (40 and 30 against 66 and 44).
      {"1100910-simple-fractions.cif", "coordinates given as fractions"},
      {"2011406-xy-simple-fract.cif", "coordinates given as fractions"},
  };
  return known;
}

class UnitCellCrossCheck : public CheckerSessionTest {};

TEST_F(UnitCellCrossCheck, EverySampleCifGivesTheCellOfCifFillcell) {
  const std::vector<std::string> names = useSampleCifs();
  ASSERT_GE(names.size(), 41u);
  // cif_fillcell takes seconds on the large groups: four at a time, ahead.
  std::vector<std::future<int>> counts(names.size());
  std::size_t started = 0;
  auto startMore = [&](std::size_t upTo) {
    for (; started < std::min(upTo, names.size()); ++started)
      counts[started] = std::async(std::launch::async, fillcellCount, (sampleCifFolder() / names[started]).string());
  };
  startMore(4);
  open();
  int compared = 0;
  for (std::size_t f = 0; f < names.size(); ++f) {
    const std::string& n = names[f];
    SCOPED_TRACE(n);
    int expected = counts[f].get();
    startMore(f + 5);
    if (expected < 0) {
      ADD_FAILURE() << "cif_fillcell could not read " << n;
      continue;
    }
    platform_->queueAnswer(std::string("Y"));  // cells of more than 300 atoms get their surroundings too
    check(n);
    EXPECT_FALSE(model().overflowShown) << n;
    EXPECT_GT(model().noAtom, model().noAtomCell) << n << ": no surroundings";
    for (const std::string& e : model().errList) EXPECT_EQ(e.rfind("Surroundings not built", 0), std::string::npos) << e;
    auto known = knownDifferences().find(n);
    if (known != knownDifferences().end()) {
      std::cout << n << ": " << model().noAtomCell << " atoms, cif_fillcell " << expected << " (" << known->second
                << ")\n";
      continue;
    }
    ++compared;
    EXPECT_EQ(model().noAtomCell, expected) << n;
    // Z from the atom list, where the file's formula matches its atoms.
    bool formulaOk = std::find(model().errList.begin(), model().errList.end(), "Check of Formula/Coordinates OK ") !=
                     model().errList.end();
    float z = fileZ(sampleCifFolder() / n);
    if (formulaOk && z > 0) {
      EXPECT_FLOAT_EQ(model().zValue, z) << n;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace lyrd::checkertest
