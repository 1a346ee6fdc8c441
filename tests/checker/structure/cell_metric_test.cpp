// The cell's metric against gemmi's UnitCell (double precision, an
// independent computation, given the angles the checker's pi makes): volume, reciprocal lengths and orthogonal
// coordinates agree to single precision, fractional <-> orthogonal goes
// there and back, and cells without a real volume leave finite zeros.
#include "checker/structure/cell_metric.h"

#include <gemmi/unitcell.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include "shared/conventions/pi.h"

namespace lyrd::checker {
namespace {

struct CellCase {
  const char* name;
  float a, b, c, alpha, beta, gamma;
};

const CellCase kCells[] = {
    {"cubic", 5.4f, 5.4f, 5.4f, 90, 90, 90},
    {"monoclinic", 14.7f, 14.88f, 8.95f, 90, 104.74f, 90},
    {"hexagonal", 3.21f, 3.21f, 5.21f, 90, 90, 120},
    {"triclinic", 7.123f, 8.456f, 9.789f, 78.5f, 83.25f, 66.9f},
    {"rhombohedral", 6.2f, 6.2f, 6.2f, 101.3f, 101.3f, 101.3f},
};

TEST(CellMetric, AgreesWithGemmiUnitCell) {
  for (const CellCase& k : kCells) {
    SCOPED_TRACE(k.name);
    const CellMetric m = cellMetric(k.a, k.b, k.c, k.alpha, k.beta, k.gamma);
    // The checker's angles in radians use its own value of pi: gemmi is given
    // the angles that value makes of them.
    const double scale = double{piValue} / gemmi::pi();
    const gemmi::UnitCell g(k.a, k.b, k.c, k.alpha * scale, k.beta * scale, k.gamma * scale);
    ASSERT_TRUE(m.usable);
    EXPECT_NEAR(m.volume, g.volume, 2e-6 * g.volume);
    EXPECT_NEAR(m.reciprocal[0], g.ar, 2e-6 * g.ar);
    EXPECT_NEAR(m.reciprocal[1], g.br, 2e-6 * g.br);
    EXPECT_NEAR(m.reciprocal[2], g.cr, 2e-6 * g.cr);
    EXPECT_NEAR(m.cosAlphaStar, g.cos_alphar, 1e-6);
    for (const Fractional f : {Fractional{0.1f, 0.2f, 0.3f}, Fractional{-0.75f, 1.5f, 0.5f}, Fractional{1, 1, 1}}) {
      const Position p = m.orthogonalize(f);
      const gemmi::Position q = g.orthogonalize(gemmi::Fractional(f.x, f.y, f.z));
      EXPECT_NEAR(p.x, q.x, 2e-5);
      EXPECT_NEAR(p.y, q.y, 2e-5);
      EXPECT_NEAR(p.z, q.z, 2e-5);
      const Fractional back = m.fractionalize(p);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(back[i], f[i], 2e-6);
    }
  }
}

// The orthogonal coordinates are exactly those of a, b, c times x, y, z put
// through the scaled form, which the unit-cell stage has always used.
TEST(CellMetric, OrthogonalizeIsTheScaledFormBitForBit) {
  const CellMetric m = cellMetric(7.123f, 8.456f, 9.789f, 78.5f, 83.25f, 66.9f);
  const Fractional f{0.3712f, -0.1234f, 0.9876f};
  const float xt = m.a * f.x, yt = m.b * f.y, zt = m.c * f.z;
  const Position p = m.orthogonalize(f);
  EXPECT_EQ(p.x, xt + m.cosGamma * yt + m.cosBeta * zt);
  EXPECT_EQ(p.y, m.sinGamma * yt - m.cosAlphaStar * m.sinBeta * zt);
  EXPECT_EQ(p.z, m.sinAlphaStar * m.sinBeta * zt);
}

TEST(CellMetric, CellsWithoutARealVolumeLeaveFiniteZeros) {
  const CellCase bad[] = {
      {"zero length", 0, 5, 5, 90, 90, 90},
      {"negative length", 5, -5, 5, 90, 90, 90},
      {"angles beyond a real cell", 5, 5, 5, 120, 120, 130},
      {"flat", 5, 5, 5, 90, 90, 180},
      {"zero angle", 5, 5, 5, 0, 90, 90},
      {"volume overflows a float", 1e19f, 1e19f, 1e19f, 90, 90, 90},
  };
  for (const CellCase& k : bad) {
    SCOPED_TRACE(k.name);
    const CellMetric m = cellMetric(k.a, k.b, k.c, k.alpha, k.beta, k.gamma);
    EXPECT_FALSE(m.usable);
    EXPECT_EQ(m.volume, 0);
    EXPECT_EQ(m.cosAlphaStar, 0);
    EXPECT_EQ(m.sinAlphaStar, 0);
    EXPECT_EQ(m.omega, 0);
    for (float r : m.reciprocal) EXPECT_EQ(r, 0);
  }
}

TEST(Coordinates, ComponentsByNameAndIndex) {
  Position p{1, 2, 3};
  p[1] = 5;
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ((p - Position{1, 1, 1}), (Position{0, 4, 2}));
  EXPECT_EQ(dot(p, p), 1 + 25 + 9);
  EXPECT_FLOAT_EQ(length(Position{3, 4, 0}), 5);
  const Fractional f{0.5f, 0.25f, 0};
  EXPECT_EQ(f[0] + f[1] + f[2], 0.75f);
}

}  // namespace
}  // namespace lyrd::checker
