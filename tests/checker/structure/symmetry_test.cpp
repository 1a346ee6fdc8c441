// The symmetry stage: positions read into operations, the operations' list in
// the report, the expansion to the unit cell with lattice centring, and the
// duplicate test with its site index.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "checker/report/cell_listings.h"
#include "checker/structure/symmetry.h"
#include "checker_fixture.h"

namespace lyrd::checkertest {
namespace {

struct PositionCase {
  const char* text;
  bool readable;
  SymMatrix mat;
  SymVector vec;
};

constexpr SymMatrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr SymMatrix kInversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr SymMatrix kZero = {};

TEST(XYZtoMV, ReadsPositionsAndRejectsUnreadableOnes) {
  const PositionCase cases[] = {
      {"x,y,z", true, kIdentity, {0, 0, 0}},
      {"  x , y , z  ", true, kIdentity, {0, 0, 0}},
      {"-x,-y,-z", true, kInversion, {0, 0, 0}},
      {"-x+1/2,y,-z+1/2", true, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.5f, 0, 0.5f}},
      {"-X+1/2,Y,-Z+1/2", true, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.5f, 0, 0.5f}},
      {"x-y,x,z+1/6", true, {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 6.0f}},
      {"-y+1/4,x+3/4,z-1/4", true, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0.25f, 0.75f, -0.25f}},
      {"2/3+x,1/3+y,1/3+z", true, kIdentity, {2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}},
      {"1/2-x,-1/2+y,z", true, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, -0.5f, 0}},
      {"x,y,z+0", true, kIdentity, {0, 0, 0}},
      {"x,y,z;", true, kIdentity, {0, 0, 0}},  // a mark after a complete position ends nothing early
      // Unreadable: each leaves a zero operation and is rejected.
      {"0.5+x,y,z", false, kZero, {}},
      {"x,y;z,x", false, kZero, {}},
      {"x,y,z.5", false, kZero, {}},
      {"x,y", false, kZero, {}},
      {"x y z", false, kZero, {}},
      {"x,y,z,x", false, kZero, {}},
      {"x,y,z+12", false, kZero, {}},
      {"x,y,z+1/12", false, kZero, {}},
      {"x,y,z+10", false, kZero, {}},
      {"x,y,a", false, kZero, {}},
      {"x,y,z*2", false, kZero, {}},
      {"", false, kZero, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SymMatrix mat;
    SymVector vec;
    mat[0][0] = 7;  // stale values must not survive
    vec[1] = 7;
    std::string problem;
    EXPECT_EQ(XYZtoMV(c.text, mat, vec, problem), c.readable);
    EXPECT_EQ(problem.empty(), c.readable) << problem;
    EXPECT_EQ(mat, c.mat);
    for (std::size_t r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(vec[r], c.vec[r]);
  }
}

TEST(XYZtoMV, NamesTheIllegalCharacter) {
  SymMatrix mat;
  SymVector vec;
  std::string problem;
  EXPECT_FALSE(XYZtoMV("x,y,q", mat, vec, problem));
  EXPECT_EQ(problem, "Illegal Character in SMW  q");
}

TEST(XYZtoMV, FractionsInSinglePrecision) {
  SymMatrix mat;
  SymVector vec;
  std::string problem;
  ASSERT_TRUE(XYZtoMV("x+2/3,y-1/4,z+1/2", mat, vec, problem));
  EXPECT_EQ(vec[0], 2.0f / 3.0f);
  EXPECT_EQ(vec[1], -0.25f);
  EXPECT_EQ(vec[2], 0.5f);
}

TEST(TrmX, BringsCentredCoordinatesBack) {
  const std::pair<float, float> cases[] = {
      {0.5f, 0.5f}, {1.2f, 1.2f - 1}, {0.99995f, 0.99995f}, {1.0f, 0.0f}, {-0.3f, -0.3f + 1}, {2.5f, 0.5f},
      {0.9998f, 0.9998f}, {1.99995f, 0.99995f}};
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_NEAR(TrmX(in), out, 1e-6f);
    EXPECT_EQ(TrmY(in), TrmX(in));
    EXPECT_EQ(TrmZ(in), TrmX(in));
  }
  // A huge value ends at once, inside the cell.
  const float big = TrmX(99999999.0f);
  EXPECT_GE(big, 0.0f);
  EXPECT_LT(big, 1.0f);
}

// A model with atoms and positions set directly, as the readers and the
// preparation would leave it.
class SymmetryTest : public CheckRunTest {
 protected:
  void setPositions(const std::vector<std::string>& positions) {
    CrystalModel& m = model();
    m.noEquivPos = static_cast<int16>(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k) m.equivPos[k + 1] = positions[k];
    buildOperations(run());
  }
  void setTablePositions(const std::string& key) {
    const auto* block = shippedPositions().find(key, LookupRule::Checker);
    ASSERT_NE(block, nullptr) << key;
    setPositions(block->positions);
  }
  void setLattice(const std::string& type, const std::string& key = "") {
    model().latticeType = type;
    model().keySG = key;
  }
  std::array<float, 3> fractOf(int n) { return model().atom(n).fract; }
  void expectAt(int n, float x, float y, float z) {
    SCOPED_TRACE("atom " + std::to_string(n));
    const auto f = fractOf(n);
    EXPECT_NEAR(f[0], x, 1e-5f);
    EXPECT_NEAR(f[1], y, 1e-5f);
    EXPECT_NEAR(f[2], z, 1e-5f);
  }
};

TEST_F(SymmetryTest, BuildOperationsLeavesOutUnreadablePositions) {
  setPositions({"x,y,z", "0.5+x,y,z", "-x,-y,-z", "x,y,w", "x,y", "-x+1/2,y,-z+1/2"});
  const CrystalModel& m = model();
  ASSERT_EQ(m.noEquivPos, 3);
  EXPECT_EQ(m.equivPos[1], "x,y,z");
  EXPECT_EQ(m.equivPos[2], "-x,-y,-z");
  EXPECT_EQ(m.equivPos[3], "-x+1/2,y,-z+1/2");
  EXPECT_EQ(m.symMat[2], kInversion);
  EXPECT_EQ(m.symVec[3], (SymVector{0.5f, 0, 0.5f}));
  EXPECT_TRUE(list2Has("Illegal Character in SMW  w"));
  EXPECT_TRUE(list2Has("Equivalent Position not read, left out: 0.5+x,y,z"));
  EXPECT_TRUE(list2Has("Equivalent Position not read, left out: x,y,w"));
  EXPECT_TRUE(list2Has("Equivalent Position not read, left out: x,y"));
  // Every message is in the error list as well.
  EXPECT_EQ(m.noErr, 6);
  EXPECT_EQ(static_cast<int>(m.errList.size()), 6);
  EXPECT_EQ(m.errList[1], "Equivalent Position not read, left out: 0.5+x,y,z");
}

TEST_F(SymmetryTest, IdentityAddsNothing) {
  addInputAtom("Na", "1", 0.1f, 0.2f, 0.3f);
  addInputAtom("Cl", "1", 0.5f, 0.5f, 0.5f);
  setPositions({"x,y,z"});
  setLattice("P");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 2);
  EXPECT_TRUE(list1Has("NoAtom after Sym Matrix = 2"));
  EXPECT_TRUE(list1Has("Lattice Type = P"));
  EXPECT_TRUE(list1Has("NoAtom in Unit Cell = 2"));
}

TEST_F(SymmetryTest, InversionCopiesOffCentreAtomsOnly) {
  addInputAtom("O", "1", 0, 0.25f, 0.5f);
  addInputAtom("Si", "1", 0, 0, 0);
  setPositions({"x,y,z", "-x,-y,-z"});
  setLattice("P");
  SymOperation(run());
  const CrystalModel& m = model();
  ASSERT_EQ(m.noAtom, 3);
  expectAt(3, 0, 0.75f, 0.5f);
  const Atom& copy = m.atom(3);
  EXPECT_EQ(copy.label(), "O1");
  EXPECT_EQ(copy.iAsym, 1);
  EXPECT_EQ(copy.symc, 2);
  EXPECT_EQ(copy.iCrys, 3);
  EXPECT_EQ(copy.atomElem, m.atom(1).atomElem);
}

TEST_F(SymmetryTest, ImagesAreBroughtIntoTheCellByOneStep) {
  addInputAtom("C", "1", 0.499995f, 0.75f, 0.25f);
  setPositions({"x,y,z", "x+1/2,y+1/2,z-1/2"});
  setLattice("P");
  SymOperation(run());
  ASSERT_EQ(model().noAtom, 2);
  // 0.999995 becomes 0, 1.25 becomes 0.25, -0.25 becomes 0.75.
  expectAt(2, 0, 0.25f, 0.75f);
}

TEST_F(SymmetryTest, CopiesAreNumberedPerInputAtom) {
  addInputAtom("C", "1", 0.1f, 0.2f, 0.3f);
  addInputAtom("C", "2", 0.3f, 0.1f, 0.2f);
  setTablePositions("P21/c");
  setLattice("P");
  SymOperation(run());
  const CrystalModel& m = model();
  ASSERT_EQ(m.noAtom, 8);
  // Atoms 3 to 5 are the copies of C1, 6 to 8 those of C2.
  for (int n = 3; n <= 5; ++n) {
    EXPECT_EQ(m.atom(n).iAsym, 1);
    EXPECT_EQ(m.atom(n).symc, n - 1);
  }
  for (int n = 6; n <= 8; ++n) {
    EXPECT_EQ(m.atom(n).label(), "C2");
    EXPECT_EQ(m.atom(n).symc, n - 4);
  }
}

struct CentringCase {
  const char* type;
  const char* key;
  int atoms;  // from one atom in a general position
};

TEST_F(SymmetryTest, CentringPassesByLatticeType) {
  const CentringCase cases[] = {{"P", "", 1}, {"A", "", 2}, {"B", "", 2}, {"C", "", 2}, {"I", "", 2},
                                {"F", "", 4}, {"R", "h", 3}, {"R", "H", 3}, {"R", "r", 1}, {"R", "", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.key);
    CleaMem(model());
    addInputAtom("Fe", "1", 0.1f, 0.2f, 0.3f);
    setPositions({"x,y,z"});
    setLattice(c.type, c.key);
    SymOperation(run());
    EXPECT_EQ(model().noAtom, c.atoms);
    EXPECT_TRUE(list1Has("NoAtom in Unit Cell = " + std::to_string(c.atoms)));
  }
}

TEST_F(SymmetryTest, CentringTranslations) {
  addInputAtom("Fe", "1", 0.1f, 0.2f, 0.3f);
  setPositions({"x,y,z"});
  const std::vector<std::pair<std::string, std::array<float, 3>>> one = {
      {"A", {0.1f, 0.7f, 0.8f}}, {"B", {0.6f, 0.2f, 0.8f}}, {"C", {0.6f, 0.7f, 0.3f}}, {"I", {0.6f, 0.7f, 0.8f}}};
  for (const auto& [type, p] : one) {
    SCOPED_TRACE(type);
    model().noAtom = 1;
    setLattice(type);
    SymOperation(run());
    ASSERT_EQ(model().noAtom, 2);
    expectAt(2, p[0], p[1], p[2]);
  }
}

TEST_F(SymmetryTest, BodyCentringOfAQuarterPoint) {
  addInputAtom("Fe", "1", 0.25f, 0.25f, 0.25f);
  setPositions({"x,y,z"});
  setLattice("I");
  SymOperation(run());
  ASSERT_EQ(model().noAtom, 2);
  expectAt(2, 0.75f, 0.75f, 0.75f);
  EXPECT_EQ(model().atom(2).symc, 1);  // centring copies keep the copy serial
}

TEST_F(SymmetryTest, FaceCentringOfTheOrigin) {
  addInputAtom("Cu", "1", 0, 0, 0);
  setPositions({"x,y,z"});
  setLattice("F");
  SymOperation(run());
  ASSERT_EQ(model().noAtom, 4);
  expectAt(2, 0, 0.5f, 0.5f);
  expectAt(3, 0.5f, 0, 0.5f);
  expectAt(4, 0.5f, 0.5f, 0);
}

TEST_F(SymmetryTest, RhombohedralCentringOnHexagonalAxes) {
  addInputAtom("Fe", "1", 0.1f, 0.2f, 0.3f);
  setPositions({"x,y,z"});
  setLattice("R", "h");
  SymOperation(run());
  ASSERT_EQ(model().noAtom, 3);
  expectAt(2, 0.433333f, 0.866667f, 0.966667f);
  expectAt(3, 0.766667f, 0.533333f, 0.633333f);
}

TEST_F(SymmetryTest, RockSaltFillsItsCell) {
  addInputAtom("Na", "1", 0, 0, 0);
  addInputAtom("Cl", "1", 0.5f, 0.5f, 0.5f);
  setTablePositions("Fm-3m");
  setLattice("F");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 8);
}

TEST_F(SymmetryTest, ImagesOfDifferentInputAtomsAreNeverOneSite) {
  // Two input atoms at one place both stay, with all their copies, whether
  // their labels differ or not.
  for (const char* second : {"2", "1", "11"}) {
    SCOPED_TRACE(second);
    CleaMem(model());
    addInputAtom("O", "1", 0.1f, 0.1f, 0.1f);
    addInputAtom("O", second, 0.1f, 0.1f, 0.1f);
    setPositions({"x,y,z", "-x,-y,-z"});
    setLattice("P");
    SymOperation(run());
    EXPECT_EQ(model().noAtom, 4);
  }
  // The image of one is the other's place: still two atoms each.
  CleaMem(model());
  addInputAtom("O", "1", 0.1f, 0.1f, 0.1f);
  addInputAtom("O", "1", 0.9f, 0.9f, 0.9f);
  setPositions({"x,y,z", "-x,-y,-z"});
  setLattice("P");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 4);
}

TEST_F(SymmetryTest, PositionsWithinTheToleranceAreOneSite) {
  addInputAtom("O", "1", 0.10009f, 0.2f, 0.3f);
  setPositions({"x,y,z", "-x+1/5,y,z"});  // image at 0.09991
  setLattice("P");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 1);

  CleaMem(model());
  addInputAtom("O", "1", 0.1002f, 0.2f, 0.3f);
  setPositions({"x,y,z", "-x+1/5,y,z"});  // image at 0.0998: 0.0004 apart
  setLattice("P");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 2);
}

TEST_F(SymmetryTest, SitesDifferingByWholeTranslationsAreOne) {
  // Ho on 3b of R-3m (0, 0, 1/2), given by its centred image with five
  // decimals: three atoms in the cell, not six.
  addInputAtom("Ho", "1", 0.33333f, 0.66667f, 0.16667f);
  setTablePositions("R-3m h");
  setLattice("R", "h");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 3);
  for (int n = 1; n <= model().noAtom; ++n) {
    const auto f = fractOf(n);
    const float z = f[2] - std::floor(f[2]);
    // z is 1/2, 1/6 or 5/6 and each appears once.
    EXPECT_TRUE(std::fabs(z - 0.5f) < 1e-3f || std::fabs(z - 0.16667f) < 1e-3f || std::fabs(z - 0.83333f) < 1e-3f)
        << z;
  }
}

TEST_F(SymmetryTest, AnImageAcrossTheCellFaceIsTheSameSite) {
  // x = 0.00002 and its mirror image 0.99998 (that is -0.00002) are one site;
  // compared as they stand they would be two.
  addInputAtom("Ba", "1", 0.00002f, 0.5f, 0.25f);
  setPositions({"x,y,z", "-x+1,y,z"});
  setLattice("P");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 1);

  // The centring passes compare the same way: the C copy of each of the two
  // atoms, one with y near 1, is the other.
  CleaMem(model());
  addInputAtom("Ba", "1", 0.4999f, 0.99999f, 0.5f);
  setPositions({"x,y,z", "x+1/2,y+1/2,z"});
  setLattice("C");
  SymOperation(run());
  EXPECT_EQ(model().noAtom, 2);
}

// A model whose cell gives the duplicate test its metric.
CrystalModel cellModel(float a, float b, float c, float alpha, float beta, float gamma) {
  CrystalModel m;
  setCellMetric(m, a, b, c, alpha, beta, gamma);
  m.cellUsable = true;
  return m;
}

TEST(SiteTest, FractionalToleranceWithoutACell) {
  Atom a;
  a.iAsym = 3;
  a.fract = {0, 0.5f, 0.99995f};
  const SiteMetric none;
  EXPECT_TRUE(sameSite(a, 3, {0.99999f, 0.5f, 0.00001f}, true, none));
  EXPECT_FALSE(sameSite(a, 3, {0.99999f, 0.5f, 0.00001f}, false, none));
  EXPECT_TRUE(sameSite(a, 3, {0.0001f, 0.5001f, 0.99985f}, false, none));
  EXPECT_FALSE(sameSite(a, 4, {0, 0.5f, 0.99995f}, false, none));  // another input atom
  EXPECT_FALSE(sameSite(a, 3, {0.0003f, 0.5f, 0.99995f}, true, none));
  EXPECT_TRUE(sameSite(a, 3, {2.0f, -0.5f, -0.00003f}, true, none));
}

TEST(SiteTest, DistanceInTheCellMetric) {
  // 0.05 Å: on a 30 Å axis 0.0016 of the edge, on a 2.5 Å axis 0.02.
  const SiteMetric metric = siteMetric(cellModel(30, 2.5f, 10, 90, 90, 120));
  ASSERT_TRUE(metric.usable);
  Atom a;
  a.iAsym = 1;
  a.fract = {0.997f, 0.5f, 0.0f};
  struct Case {
    std::array<float, 3> p;
    bool wrap, same;
  };
  const Case cases[] = {
      {{0.9985f, 0.5f, 0.0f}, false, true},   // 0.045 Å along a
      {{0.9988f, 0.5f, 0.0f}, false, false},  // 0.054 Å
      {{0.997f, 0.518f, 0.0f}, false, true},  // 0.045 Å along b
      {{0.997f, 0.522f, 0.0f}, false, false}, // 0.055 Å
      {{-0.0015f, 0.5f, 0.0f}, true, true},   // across the face: 0.045 Å
      {{-0.0015f, 0.5f, 0.0f}, false, false}, // as they stand a whole cell apart
      {{0.997f, 1.5f, 1.0f}, true, true},     // whole translations
      {{0.997f, 0.5f, 0.004f}, true, true},   // 0.04 Å along c
      {{0.997f, 0.5f, 0.006f}, true, false},  // 0.06 Å
      // Gamma of 120 degrees: these steps along a and b nearly cancel.
      {{0.9985f, 0.518f, 0.0f}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.p[0]) + " " + std::to_string(c.p[1]) + " " + std::to_string(c.p[2]));
    EXPECT_EQ(sameSite(a, 1, c.p, c.wrap, metric), c.same);
    EXPECT_FALSE(sameSite(a, 2, c.p, c.wrap, metric));
  }
  // A cell without a real volume has no metric.
  EXPECT_FALSE(siteMetric(cellModel(10, 10, 10, 60, 60, 130)).usable);
  CrystalModel unset;
  EXPECT_FALSE(siteMetric(unset).usable);
}

// The index answers as a scan of all atoms does, for both comparisons, on
// positions crowded near cell faces, grid lines and each other; in cells
// whose grid is fine (long edges), coarse (short edges) or absent (no metric).
TEST(SiteTest, IndexAnswersAsTheFullScan) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 9);
  const std::pair<const char*, CrystalModel> cells[] = {
      {"no metric", CrystalModel()},
      {"long", cellModel(30, 25, 40, 90, 100, 90)},
      {"short", cellModel(2.46f, 2.46f, 6.7f, 90, 90, 120)},
      {"tiny", cellModel(0.04f, 7, 3, 70, 80, 100)},
  };
  for (const auto& [name, cell] : cells) {
    for (bool wrap : {true, false}) {
      SCOPED_TRACE(std::string(name) + (wrap ? " wrap" : " plain"));
      CrystalModel m = cell;
      SiteIndex index(m, wrap);
      const SiteMetric& metric = index.metric();
      // Steps of the order of the tolerance along each edge.
      std::array<std::uniform_real_distribution<float>, 3> jitter;
      for (std::size_t r = 0; r < 3; ++r) {
        const float t = metric.usable ? static_cast<float>(1.5 * kSiteDistance * metric.reciprocal[r])
                                      : 1.5f * kSiteTolerance;
        jitter[r] = std::uniform_real_distribution<float>(-t, t);
      }
      const auto randomPoint = [&](int n) {
        std::array<float, 3> p{};
        for (std::size_t r = 0; r < 3; ++r) {
          float& v = p[r];
          const int kind = pick(gen);
          if (kind < 3) v = jitter[r](gen);                                            // near 0
          else if (kind < 5) v = 1 + jitter[r](gen);                                   // near 1
          else if (kind < 6) v = static_cast<float>(pick(gen)) / 64 + jitter[r](gen);  // near grid lines
          else v = unit(gen);
          if (!wrap && kind == 9) v += static_cast<float>(pick(gen) - 5);  // surroundings
        }
        if (n > 1 && pick(gen) < 4) {  // near an earlier atom
          const auto& q = m.atom(1 + static_cast<int>(gen() % static_cast<unsigned>(n - 1))).fract;
          for (std::size_t r = 0; r < 3; ++r)
            p[r] = q[r] + jitter[r](gen) + (wrap ? static_cast<float>(pick(gen) % 2) : 0);
        }
        return p;
      };
      int stored = 0, found = 0;
      for (int trial = 0; trial < 3000 && stored < kMaxAtoms; ++trial) {
        const auto p = randomPoint(stored + 1);
        const int input = 1 + pick(gen) % 2;
        bool scan = false;
        for (int n = 1; n <= stored && !scan; ++n) scan = sameSite(m.atom(n), input, p, wrap, metric);
        ASSERT_EQ(index.hasDuplicate(m, input, p), scan) << p[0] << " " << p[1] << " " << p[2];
        if (scan) {
          ++found;
          continue;
        }
        ++stored;
        m.reserveAtom(stored);
        m.atom(stored).iAsym = static_cast<int16>(input);
        m.atom(stored).fract = p;
        index.add(m, stored);
      }
      EXPECT_GT(found, 100);  // the cases exercised duplicates, not only misses
    }
  }
}

// A site on the two-fold axis along [110] of a 30 Å cell, at x = y = 0.9975,
// written with three decimals as 0.997 and -0.002: its image by y,x,-z lies
// 0.042 Å away, one site; the old fractional tolerance saw two atoms.
TEST_F(SymmetryTest, ImagesOfOneAtomCloserThanTheSiteDistanceAreOneSite) {
  struct Case {
    float x, y;
    int atoms;
  };
  const Case cases[] = {{0.997f, -0.002f, 1}, {0.9975f, 0.9975f, 1}, {0.996f, -0.002f, 2}, {0.25f, 0.5f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    CleaMem(model());
    model() = cellModel(30, 30, 10, 90, 90, 90);
    addInputAtom("F", "1", c.x, c.y, 0);
    setPositions({"x,y,z", "y,x,-z"});
    setLattice("I");
    SymOperation(run());
    // Each site gets its body-centred image.
    EXPECT_EQ(model().noAtom, 2 * c.atoms);
    EXPECT_EQ(model().atom(1).fract, (std::array<float, 3>{c.x, c.y, 0}));  // the first stays
  }
}

TEST_F(SymmetryTest, TheListStopsAtItsBoundWithOneMessage) {
  // 1100 atoms with the eight operations of mmm and face centring need 35200 places.
  for (int i = 0; i < 1100; ++i)
    addInputAtom("C", std::to_string(i + 1), 0.1f + 0.0007f * static_cast<float>(i % 40),
            0.1f + 0.0007f * static_cast<float>(i / 40), 0.2f);
  setPositions({"x,y,z", "-x,-y,-z", "-x,y,z", "x,-y,-z", "x,-y,z", "-x,y,-z", "x,y,-z", "-x,-y,z"});
  setLattice("F");
  SymOperation(run());
  const CrystalModel& m = model();
  EXPECT_EQ(m.noAtom, kMaxListAtoms);
  EXPECT_TRUE(m.overflowShown);
  int shown = 0;
  for (const auto& line : list2())
    if (line == "Overflow: NoAtom > 2000") ++shown;
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(m.noErr, 1);
  EXPECT_EQ(m.errList[0], "Overflow: NoAtom > 2000");
  EXPECT_EQ(m.atom(kMaxListAtoms).iCrys, kMaxListAtoms);
  EXPECT_EQ(m.atoms.size(), static_cast<std::size_t>(kMaxListAtoms) + 1);
}

TEST_F(SymmetryTest, PrintSListsThePositions) {
  setReportPath("ops.tlr");
  std::string error;
  ASSERT_TRUE(run(OutputMode::Standard).report.create(error)) << error;
  setPositions({"x,y,z", "-x,-y,-z"});
  PrintS(run(), model().noEquivPos);
  const auto lines = reportLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " Number of symmetry operations =  2 ");
  EXPECT_EQ(lines[1], "     1  x,y,z");
  EXPECT_EQ(lines[2], "     2  -x,-y,-z");
}

}  // namespace
}  // namespace lyrd::checkertest
