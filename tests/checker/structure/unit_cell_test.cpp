// The unit cell and its surroundings: translation vectors and the margin,
// orthogonal coordinates, the corners and the centre, the 300-atom prompt,
// the bounds, and the report listings. The published samples against
// cif_fillcell are in unit_cell_samples_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "checker/report/cell_listings.h"
#include "checker/structure/symmetry.h"
#include "checker/structure/unit_cell.h"
#include "shared/conventions/text.h"
#include "structure/unit_cell_fixture.h"

namespace lyrd::checkertest {
namespace {

struct VectorCase {
  float a, b, c;
  int na, nb, nc;
};

TEST_F(UnitCellTest, TranslationVectorsReachTheMargin) {
  // na is the smallest whole number not below 5 / a (at least 1).
  const VectorCase cases[] = {{10, 10, 10, 1, 1, 1}, {5, 5, 5, 1, 1, 1},  {4.5f, 10, 6, 2, 1, 1},
                              {3.5f, 7, 20, 2, 1, 1}, {4, 4, 12, 2, 2, 1}, {2.5f, 2.5f, 2.5f, 2, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
    CleaMem(model());
    setCell(c.a, c.b, c.c, 90, 90, 90);
    addInputAtom("C", "1", 0.5f, 0.5f, 0.5f);
    SymOperation(run());
    model().noAtomCell = model().noAtom;
    ExtCell(run());
    const CrystalModel& m = model();
    ASSERT_EQ(m.noShift, (2 * c.na + 1) * (2 * c.nb + 1) * (2 * c.nc + 1) - 1);
    ASSERT_EQ(static_cast<int>(m.shifts.size()), m.noShift + 1);
    // k varies slowest, then l, then m; (0, 0, 0) is left out.
    EXPECT_EQ(m.shifts[1], (std::array<int16, 3>{static_cast<int16>(-c.na), static_cast<int16>(-c.nb),
                                                 static_cast<int16>(-c.nc)}));
    EXPECT_EQ(m.shifts[2], (std::array<int16, 3>{static_cast<int16>(-c.na), static_cast<int16>(-c.nb),
                                                 static_cast<int16>(1 - c.nc)}));
    EXPECT_EQ(m.shifts[static_cast<std::size_t>(m.noShift)],
              (std::array<int16, 3>{static_cast<int16>(c.na), static_cast<int16>(c.nb), static_cast<int16>(c.nc)}));
    for (const auto& s : m.shifts) {
      if (&s == &m.shifts[0]) continue;
      EXPECT_NE(s, (std::array<int16, 3>{0, 0, 0}));
    }
  }
}

TEST_F(UnitCellTest, ShortEdgesGetEveryTranslationTheyNeed) {
  setCell(2, 2, 2, 90, 90, 90);  // 5 / 2 gives 3 steps each way: 342 vectors
  addInputAtom("C", "1", 0.5f, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  EXPECT_EQ(model().noShift, 342);
  EXPECT_EQ(model().noErr, 0);
  // Every image within the margin of 2.5 edges: x from -2.5 to 3.5, 7 places a side.
  EXPECT_EQ(model().noAtom, 7 * 7 * 7);
  EXPECT_TRUE(hasShift(1, -3, 3, 0));
  EXPECT_TRUE(list1Has("NoAtomTotal = 343"));
}

TEST_F(UnitCellTest, TranslationsBeyondTheListStopWithAMessage) {
  setCell(0.1f, 0.1f, 0.1f, 90, 90, 90);  // 50 steps each way: 101^3 - 1 vectors
  addInputAtom("C", "1", 0.5f, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  EXPECT_EQ(model().noShift, 0);
  EXPECT_EQ(model().noAtom, 1);
  ASSERT_EQ(model().noErr, 1);
  EXPECT_EQ(model().errList[0],
            "Surroundings not built: 1030300 lattice translations needed (at most 32000), cell edges too short for "
            "Dmax = 5");
}

TEST_F(UnitCellTest, MarginAlongALongEdge) {
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0.1f, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  EXPECT_EQ(model().noShift, 26);
  EXPECT_TRUE(hasShift(1, 1, 0, 0));    // x = 1.1, within 1 + 0.5
  EXPECT_FALSE(hasShift(1, -1, 0, 0));  // x = -0.9, beyond -0.5
  EXPECT_EQ(shiftsAlongA(1), std::vector<int>{1});
  // y = z = 0.5 lie on the margins' edges (0.5 from the faces): copies on both sides.
  EXPECT_TRUE(hasShift(1, 0, -1, 0) && hasShift(1, 0, 1, 0) && hasShift(1, 0, 0, -1) && hasShift(1, 0, 0, 1));
  EXPECT_TRUE(hasShift(1, 1, 1, 1));
  EXPECT_EQ(model().noAtom, 18);  // 2 x 3 x 3 positions
  const int n = copyAt(1, 1, 0, 0);
  ASSERT_GT(n, 0);
  const Atom& copy = model().atom(n);
  EXPECT_FLOAT_EQ(copy.fract[0], 1.1f);
  EXPECT_EQ(copy.label(), "C1");
  EXPECT_EQ(copy.iCrys, n);
  EXPECT_EQ(copy.iAsym, 1);
  EXPECT_EQ(copy.symc, 1);
  EXPECT_TRUE(list1Has("Dmax = 5"));
  EXPECT_TRUE(list1Has("NoAtomAsy = 1"));
  EXPECT_TRUE(list1Has("NoAtomCell = 1"));
  EXPECT_TRUE(list1Has("NoAtomTotal = 18"));
}

TEST_F(UnitCellTest, MarginAlongAShortEdge) {
  setCell(3.5f, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0.9f, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  EXPECT_EQ(model().noShift, 44);
  EXPECT_TRUE(hasShift(1, -1, 0, 0));   // x = -0.1
  EXPECT_TRUE(hasShift(1, -2, 0, 0));   // x = -1.1, not below -5/3.5
  EXPECT_FALSE(hasShift(1, 2, 0, 0));   // x = 2.9: 1.9 beyond the cell exceeds 5/3.5
  EXPECT_TRUE(hasShift(1, 1, 0, 0));    // x = 1.9
}

TEST_F(UnitCellTest, TheMarginFollowsTheRangeAndTheFaceDistance) {
  // Monoclinic, beta 120: the faces normal to a* are a sin(beta) = 8.66 apart,
  // so 5 A reach 0.577 of a cell across them (5 / a would give 0.5).
  setCell(10, 10, 10, 90, 120, 90);
  addInputAtom("C", "1", 0.45f, 0.5f, 0.5f);  // its image at x = -0.55 lies 4.76 A from the face
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  EXPECT_TRUE(hasShift(1, -1, 0, 0));
  EXPECT_TRUE(hasShift(1, 1, 0, 0));  // x = 1.45: 0.45 beyond (3.9 A)
  // b is normal to the a-c plane: its margin stays 5 / b, and 0.5 is exactly there.
  EXPECT_TRUE(hasShift(1, 0, 1, 0));
  EXPECT_TRUE(hasShift(1, 0, -1, 0));

  // A heavy element widens the range to 5.5 A, and the margin with it.
  CleaMem(model());
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("K", "1", 0.46f, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  EXPECT_FLOAT_EQ(model().dmax, 5.5f);
  EXPECT_TRUE(list1Has("Dmax = 5.5"));
  EXPECT_TRUE(hasShift(1, -1, 0, 0));  // x = -0.54, within 0.55
  EXPECT_TRUE(hasShift(1, 1, 0, 0));   // x = 1.46: 0.46 beyond is within 0.55
  EXPECT_FALSE(hasShift(1, -2, 0, 0));
}

TEST_F(UnitCellTest, EveryPointWithinRangeOfAnObliqueCellIsKept) {
  // Triclinic: every image whose distance to the cell (measured to the
  // nearest face plane) is below dmax must be in the list, and none that
  // lies farther than dmax beyond a face plane.
  setCell(6, 7, 8, 70, 110, 100);
  addInputAtom("C", "1", 0.02f, 0.97f, 0.5f);
  addInputAtom("C", "2", 0.5f, 0.03f, 0.96f);
  // Its image at x = -0.91 lies 5.12 A beyond the face x = 0 (the faces
  // normal to a* are 5.63 A apart): just out of range.
  addInputAtom("C", "3", 0.09f, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  const CrystalModel& m = model();
  EXPECT_FALSE(hasShift(3, -1, 0, 0));
  EXPECT_TRUE(hasShift(3, 1, 0, 0));
  // The distance of a fractional point outside [0,1] along one axis to the
  // nearest face, through the face spacing V / (b c sin alpha) and so on.
  const double v = m.volCalc;
  const double spacing[3] = {v / (m.cellB * m.cellC * m.metric.sinAlpha), v / (m.cellA * m.cellC * m.metric.sinBeta),
                             v / (m.cellA * m.cellB * m.metric.sinGamma)};
  for (int i = 1; i <= m.noAtomCell; ++i)
    for (int k = -2; k <= 2; ++k)
      for (int l = -2; l <= 2; ++l)
        for (int n = -2; n <= 2; ++n) {
          if (k == 0 && l == 0 && n == 0) continue;
          const int t[3] = {k, l, n};
          bool within = true, beyond = false;
          for (std::size_t r = 0; r < 3; ++r) {
            const double p = static_cast<double>(m.atom(i).fract[r]) + t[r];
            const double outside = p < 0 ? -p : (p > 1 ? p - 1 : 0);
            within = within && outside * spacing[r] < 4.99;
            beyond = beyond || outside * spacing[r] > 5.01;
          }
          if (within) {
            EXPECT_TRUE(hasShift(i, k, l, n)) << i << ": " << k << " " << l << " " << n;
          }
          if (beyond) {
            EXPECT_FALSE(hasShift(i, k, l, n)) << i << ": " << k << " " << l << " " << n;
          }
        }
}

TEST_F(UnitCellTest, SurroundingPositionsAreNotReduced) {
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0, 0.5f, 0.5f);
  SymOperation(run());
  model().noAtomCell = model().noAtom;
  ExtCell(run());
  // The atom at 0 and its image at 1 are both kept; the one at -1 is beyond.
  EXPECT_EQ(shiftsAlongA(1), std::vector<int>{1});
  const int n = copyAt(1, 1, 0, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(model().atom(n).fract, (std::array<float, 3>{1, 0.5f, 0.5f}));
  // Images beyond the cell keep their coordinates as they are.
  EXPECT_EQ(model().atom(copyAt(1, 1, 1, -1)).fract, (std::array<float, 3>{1, 1.5f, -0.5f}));
}

TEST_F(UnitCellTest, SurroundingsDropDuplicatesAsTheyStand) {
  // Two cell atoms of one input atom, at 0 and 1 along a (a reader may give
  // both): the image of the first at 1 is the second, the image of the
  // second at 0 is the first.
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0, 0.5f, 0.5f);
  addInputAtom("C", "1", 1, 0.5f, 0.5f);
  model().atom(2).iAsym = 1;
  model().atom(2).symc = 2;
  model().noAtom = 2;
  model().noAtomCell = 2;
  ExtCell(run());
  const auto copyOf = [this](int symc, int k, int l, int n) {
    const CrystalModel& m = model();
    for (int j = m.noAtomCell + 1; j <= m.noAtom; ++j) {
      const Atom& a = m.atom(j);
      if (a.symc == symc && a.lt1 == k && a.lt2 == l && a.lt3 == n) return true;
    }
    return false;
  };
  EXPECT_FALSE(copyOf(1, 1, 0, 0));
  EXPECT_FALSE(copyOf(2, -1, 0, 0));
  // (1, 1.5, 0.5) is reached from both; the first atom's image stays.
  EXPECT_TRUE(copyOf(1, 0, 1, 0));
  EXPECT_TRUE(copyOf(1, 1, 1, 0));
  EXPECT_FALSE(copyOf(2, 0, 1, 0));
  EXPECT_TRUE(copyOf(2, -1, 1, 0) == false);

  // Cell atoms of two input atoms at one place are never one site.
  CleaMem(model());
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0, 0.5f, 0.5f);
  addInputAtom("C", "1", 1, 0.5f, 0.5f);
  model().noAtom = 2;
  model().noAtomCell = 2;
  ExtCell(run());
  EXPECT_TRUE(hasShift(1, 1, 0, 0));
  EXPECT_TRUE(hasShift(2, -1, 0, 0));
}

TEST_F(UnitCellTest, OrthogonalCoordinates) {
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0.5f, 0.5f, 0.5f);
  AllStr(run());
  const Atom& a = model().atom(1);
  EXPECT_NEAR(a.orth.x, 5, 1e-4f);
  EXPECT_NEAR(a.orth.y, 5, 1e-4f);
  EXPECT_NEAR(a.orth.z, 5, 1e-4f);
  EXPECT_NEAR(a.distC, 0, 1e-4f);
  EXPECT_NEAR(model().centre.x, 5, 1e-4f);
}

TEST_F(UnitCellTest, ObliqueOrthogonalCoordinatesKeepTheMetric) {
  // Distances from the orthogonal coordinates equal those of the metric
  // tensor; X lies along a, Y in the a-b plane.
  setCell(5.1f, 7.3f, 9.2f, 78, 101, 115);
  addInputAtom("C", "1", 0.1f, 0.2f, 0.3f);
  addInputAtom("O", "1", 0.6f, 0.9f, 0.05f);
  const CrystalModel& m = model();
  SymOperation(run());
  model().noAtomCell = m.noAtom;
  for (int i = 1; i <= 2; ++i) {
    const auto& f = m.atom(i).fract;
    ChAxis(run(), m.cellA * f[0], m.cellB * f[1], m.cellC * f[2], i);
  }
  const double d[3] = {m.atom(2).fract[0] - m.atom(1).fract[0], m.atom(2).fract[1] - m.atom(1).fract[1],
                       m.atom(2).fract[2] - m.atom(1).fract[2]};
  const double ca = std::cos(78 * 3.14159265358979 / 180), cb = std::cos(101 * 3.14159265358979 / 180),
               cg = std::cos(115 * 3.14159265358979 / 180);
  const double a = 5.1, b = 7.3, c = 9.2;
  const double metric = a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] + 2 * a * b * cg * d[0] * d[1] +
                        2 * a * c * cb * d[0] * d[2] + 2 * b * c * ca * d[1] * d[2];
  const double dx = m.atom(2).orth.x - m.atom(1).orth.x, dy = m.atom(2).orth.y - m.atom(1).orth.y,
               dz = m.atom(2).orth.z - m.atom(1).orth.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), std::sqrt(metric), 1e-3);

  CelRange(run());
  ASSERT_TRUE(m.cornersSet);
  EXPECT_EQ(m.cornerLabel[4], "(1 0 0)");
  EXPECT_NEAR(m.corners[4].x, 5.1f, 1e-5f);  // a along X
  EXPECT_NEAR(m.corners[4].y, 0, 1e-5f);
  EXPECT_NEAR(m.corners[2].z, 0, 1e-5f);  // b in the X-Y plane
  EXPECT_NEAR(std::hypot(m.corners[2].x, m.corners[2].y), 7.3f, 1e-4f);
  EXPECT_NEAR(std::sqrt(m.corners[1].x * m.corners[1].x + m.corners[1].y * m.corners[1].y + m.corners[1].z * m.corners[1].z),
              9.2f, 1e-3f);
  EXPECT_GT(m.corners[1].z, 0);  // right-handed
}

TEST_F(UnitCellTest, AllStrBuildsTheSurroundings) {
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0.1f, 0.5f, 0.5f);
  model().dmax = 3;  // from the bond-search box; replaced
  AllStr(run());
  const CrystalModel& m = model();
  EXPECT_EQ(m.noAtomCell, 1);
  EXPECT_EQ(m.noAtom, 18);
  EXPECT_FLOAT_EQ(m.dmax, 5);
  EXPECT_TRUE(m.cornersSet);
  const Atom& copy = m.atom(copyAt(1, 1, 0, -1));
  EXPECT_NEAR(copy.orth.x, 11, 1e-4f);
  EXPECT_NEAR(copy.orth.z, -5, 1e-4f);
  EXPECT_NEAR(copy.distC, std::sqrt(36.0f + 100.0f), 1e-4f);
}

TEST_F(UnitCellTest, LargeCellsAskBeforeTheSurroundings) {
  for (const char* answer : {"Y", "", "n", "N"}) {
    SCOPED_TRACE(std::string("answer ") + answer);
    CleaMem(model());
    form().listClear("List2");
    transcript_.str("");
    setCell(20, 20, 20, 90, 90, 90);
    cellAtoms(301);
    model().dmax = 4;
    platform().queueAnswer(std::string(answer));
    AllStr(run());
    const CrystalModel& m = model();
    EXPECT_EQ(m.noAtomCell, 301);
    EXPECT_TRUE(list2Has("No. of Atoms in Unit Cell = 301"));
    EXPECT_NE(transcript_.str().find(
                  "prompt| Input | Computation needs a long time, No. of Atoms > 300,\\nPut in 'Y'  if you continue, "
                  "else 'N' | N"),
              std::string::npos)
        << transcript_.str();
    EXPECT_TRUE(m.cornersSet);
    if (std::string(answer) == "N") {
      EXPECT_EQ(m.noAtom, m.noAtomCell);
      EXPECT_FLOAT_EQ(m.dmax, 4);
      EXPECT_EQ(m.noShift, 0);
    } else {
      EXPECT_GT(m.noAtom, m.noAtomCell);
      EXPECT_FLOAT_EQ(m.dmax, 5);
    }
    // Every atom has coordinates either way.
    EXPECT_GT(m.atom(301).orth.z, 0);
  }
}

TEST_F(UnitCellTest, AtMostThreeHundredAtomsAskNothing) {
  setCell(20, 20, 20, 90, 90, 90);
  cellAtoms(300);
  AllStr(run());  // a prompt would stop the scripted platform
  EXPECT_GT(model().noAtom, 300);
  EXPECT_EQ(transcript_.str().find("prompt|"), std::string::npos);
}

TEST_F(UnitCellTest, LargeCellsGetTheirWholeSurroundings) {
  // 500 atoms in a 6 A cell: their surroundings are far more than the 1999
  // input atoms a file may give, and all are built.
  setCell(6, 6, 6, 90, 90, 90);
  cellAtoms(500);
  platform().queueAnswer(std::string("Y"));
  AllStr(run());
  const CrystalModel& m = model();
  EXPECT_EQ(m.noAtomCell, 500);
  EXPECT_GT(m.noAtom, kAtomSlots);
  EXPECT_FALSE(m.overflowShown);
  EXPECT_TRUE(list1Has("NoAtomTotal = " + std::to_string(m.noAtom)));
  EXPECT_EQ(static_cast<int>(m.nb.size()), static_cast<int>(m.atoms.size()));
  // Every image within the margin of 5/6 of an edge: the atom at 0.05 along
  // each edge has its places at 0.05 and 1.05, not at -0.95.
  int images = 0;
  for (int j = 1; j <= m.noAtom; ++j) images += m.atom(j).iAsym == 1;
  EXPECT_EQ(images, 8);
  EXPECT_TRUE(std::isfinite(m.atom(m.noAtom).distC));
}

TEST_F(UnitCellTest, TheSurroundingsStopAtTheListBound) {
  run(OutputMode::Maximum);
  setCell(3, 3, 3, 90, 90, 90);
  cellAtoms(1000);  // some 80 images each: well beyond the list's bound
  setReportPath("bound.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Maximum).report.create(error));
  platform().queueAnswer(std::string("Y"));
  AllStr(run());
  const CrystalModel& m = model();
  EXPECT_EQ(m.noAtom, kMaxListAtoms);
  EXPECT_EQ(count(list2(), "Overflow: NoAtom > 2000"), 1);
  EXPECT_FALSE(list1Has("NoAtomTotal = " + std::to_string(kMaxListAtoms)));
  EXPECT_TRUE(std::isfinite(m.atom(kMaxListAtoms).distC));
  EXPECT_EQ(m.atom(kMaxListAtoms).iCrys, kMaxListAtoms);
  // Atom numbers of five digits are written whole in the listing of all atoms.
  const Atom& last = m.atom(kMaxListAtoms);
  bool found = false;
  const std::string head = ReportLine().at(6, last.label()).at(12, " 32000 ").lines()[0];
  for (const auto& line : reportLines()) found = found || line.rfind(head, 0) == 0;
  EXPECT_TRUE(found) << head;
}

TEST_F(UnitCellTest, AnUnusableCellReachesNoLaterStage) {
  run(OutputMode::Maximum);
  setCell(10, 10, 10, 60, 60, 130);  // the volume's root is of a negative number
  ASSERT_FALSE(model().cellUsable);
  addInputAtom("C", "1", 0.1f, 0.5f, 0.5f);
  setReportPath("bad.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Maximum).report.create(error));
  AllStr(run());
  const CrystalModel& m = model();
  EXPECT_EQ(m.noAtom, m.noAtomCell);
  EXPECT_EQ(m.noShift, 0);
  EXPECT_TRUE(list2Has("Cell gives no real volume: surroundings and orthogonal coordinates skipped"));
  for (int i = 1; i <= m.noAtom; ++i) {
    EXPECT_TRUE(std::isfinite(m.atom(i).orth.x) && std::isfinite(m.atom(i).orth.y) && std::isfinite(m.atom(i).orth.z) &&
                std::isfinite(m.atom(i).distC));
  }
  EXPECT_TRUE(std::isfinite(m.centre.x) && std::isfinite(m.centre.y) && std::isfinite(m.centre.z));
  for (const auto& line : reportLines()) {
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
  }
  // Called on its own, the surroundings refuse such a cell too.
  ExtCell(run());
  EXPECT_EQ(model().noAtom, model().noAtomCell);
  EXPECT_TRUE(list2Has("Surroundings not built: the cell constants give no margin"));
}

TEST_F(UnitCellTest, StandardReportListsOperationsAndCellAtoms) {
  run(OutputMode::Standard);
  setCell(10, 10, 10, 90, 90, 90);
  model().noEquivPos = 2;
  model().equivPos[2] = "-x,-y,-z";
  buildOperations(run());
  addInputAtom("Cl", "1", 0.1234f, 0.25f, 0.5f);
  model().atom(1).occ = 0.5f;
  setReportPath("std.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Standard).report.create(error));
  AllStr(run());
  const std::vector<std::string> expected = {
      " Number of symmetry operations =  2 ",
      "     1  x,y,z",
      "     2  -x,-y,-z",
      " ",
      "List of all Atoms in Unit Cell",
      "Number of Atoms = 2",
      "     atom  ICrys   x         y         z       IAsm Symc  LT1 LT2 LT3 NAT OCC",
      "   Cl1      1     .1234     .25       .5        1    1    0   0   0   0   .5 ",
      "   Cl1      2     .8766     .75       .5        1    2    0   0   0   0   .5 ",
  };
  const auto lines = reportLines();
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  EXPECT_EQ(lines.size(), expected.size());  // nothing else in this mode
}

TEST_F(UnitCellTest, MaximumReportListsCornersCentreAndCoordinates) {
  run(OutputMode::Maximum);
  setCell(10, 20, 20, 90, 90, 90);  // b and c long: copies along a only
  addInputAtom("C", "1", 0.1f, 0.5f, 0.5f);
  setReportPath("max.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Maximum).report.create(error));
  AllStr(run());
  model().atom(1).repFlag = "R";
  run().openReport();
  Print3(run(), 1);
  const auto lines = reportLines();
  const std::vector<std::string> expected = {
      " Orthogonal Coordinates of Unit Cell Corners ",
      "     (0 0 0)        0         0         0 ",
      "     (0 0 1)        0         0         20 ",
      "     (0 1 0)        0         20        0 ",
      "     (0 1 1)        0         20        20 ",
      "     (1 0 0)        10        0         0 ",
      "     (1 0 1)        10        0         20 ",
      "     (1 1 0)        10        20        0 ",
      "     (1 1 1)        10        20        20 ",
      " Center of Unit Cell :   5  10  10 ",
      "Orthogonal Coordinates of All Atoms registered ",
      " Number of Atoms =  2 ",
      "     atom  ICrys   x       y       z      DistC  IAsym Repr Symc LT1  LT2  LT3 ",
      "     C1     1     1       10      10      4       1         1    0    0    0 ",
      "     C1     2     11      10      10      6       1         1    1    0    0 ",
      " Number of Atoms =  1 ",
      "     atom  ICrys   x       y       z      DistC  IAsym Repr Symc LT1  LT2  LT3 ",
      "     C1     1     1       10      10      4       1    R    1    0    0    0 ",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST_F(UnitCellTest, MaximumReportWithoutSurroundingsHasNoCorners) {
  run(OutputMode::Maximum);
  setCell(20, 20, 20, 90, 90, 90);
  cellAtoms(301);
  setReportPath("n.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Maximum).report.create(error));
  platform().queueAnswer(std::string("N"));
  AllStr(run());
  const auto lines = reportLines();
  EXPECT_EQ(count(lines, " Orthogonal Coordinates of Unit Cell Corners "), 0);
  EXPECT_EQ(count(lines, " Number of Atoms =  301 "), 1);
  EXPECT_TRUE(model().cornersSet);
}

TEST_F(UnitCellTest, CoordinatesRoundedHalfToEvenInTheListing) {
  run(OutputMode::Maximum);
  setCell(10, 10, 10, 90, 90, 90);
  addInputAtom("C", "1", 0.5f, 0.5f, 0.5f);
  model().atom(1).fract = {0.00125f, 0.5f, 0.5f};
  model().atom(1).orth.x = 1.0625f;  // exactly representable: 1.062 when half goes to even
  model().atom(1).distC = 2.5005f;
  model().noAtom = 1;
  setReportPath("r.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Maximum).report.create(error));
  Print3(run(), 1);
  const auto lines = reportLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(17, 8), " 1.062  ");
}

}  // namespace
}  // namespace lyrd::checkertest
