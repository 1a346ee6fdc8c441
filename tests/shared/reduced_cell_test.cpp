// The Niggli cell of a lattice from its constants and lattice letter. The
// expected cells are python3-gemmi 0.5.7's GruberVector.niggli_reduce() on
// the same constants (run once; the literals keep six decimals).
#include "shared/cell/reduced_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lyrd {
namespace {

struct ReducedCase {
  CellConstants given;
  char lattice;
  CellConstants reduced;
  std::array<double, 3> firstAxis;  // reduced a in the given axes
};

class ReducedCellCases : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(ReducedCellCases, EqualGemmisNiggliCell) {
  const ReducedCase& c = GetParam();
  auto r = reducedCell(c.given, c.lattice);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->cell.a, c.reduced.a, 1e-5);
  EXPECT_NEAR(r->cell.b, c.reduced.b, 1e-5);
  EXPECT_NEAR(r->cell.c, c.reduced.c, 1e-5);
  EXPECT_NEAR(r->cell.alpha, c.reduced.alpha, 1e-4);
  EXPECT_NEAR(r->cell.beta, c.reduced.beta, 1e-4);
  EXPECT_NEAR(r->cell.gamma, c.reduced.gamma, 1e-4);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r->fromGiven[0][i], c.firstAxis[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Lattices, ReducedCellCases,
    ::testing::Values(
        ReducedCase{{5, 5, 5, 90, 90, 90}, 'F', {3.535534, 3.535534, 3.535534, 60, 60, 60}, {0, 0.5, 0.5}},
        ReducedCase{{4.9134, 4.9134, 5.4052, 90, 90, 120}, 'P', {4.9134, 4.9134, 5.4052, 90, 90, 120}, {1, 0, 0}},
        ReducedCase{{10, 5, 7, 90, 100, 90}, 'C', {5, 5.590170, 7, 98.935103, 90, 116.565051}, {0, -1, 0}},
        ReducedCase{{4, 4, 10, 90, 90, 120}, 'R', {4, 4, 4.055175, 60.449074, 60.449074, 60}, {0, 1, 0}},
        ReducedCase{{4, 4, 10, 90, 90, 120}, 'H', {4, 4, 4.055175, 60.449074, 60.449074, 60}, {0, 1, 0}},
        ReducedCase{{5, 5, 5, 80, 80, 80}, 'R', {5, 5, 5, 80, 80, 80}, {1, 0, 0}},
        ReducedCase{{6, 7, 8, 70, 80, 110}, 'I', {4.040230, 6, 6.619041, 112.168017, 94.143835, 105.921804},
                    {0.5, 0.5, -0.5}}));

TEST(ReducedCell, RefusesWhatMakesNoCell) {
  const CellConstants bad[] = {{0, 5, 5, 90, 90, 90}, {-1, 5, 5, 90, 90, 90}, {5, 5, 5, 60, 60, 150},
                               {5, 5, 5, 90, 180, 90}, {5, 5, std::numeric_limits<double>::infinity(), 90, 90, 90}};
  for (const CellConstants& c : bad) EXPECT_FALSE(reducedCell(c, 'P').has_value());
  EXPECT_FALSE(reducedCell({5, 5, 5, 90, 90, 90}, 'X').has_value());
}

}  // namespace
}  // namespace lyrd

namespace lyrd {
namespace {

// A cell so flat that reducing it would need coefficients beyond the
// reduction's whole numbers makes no cell; a strongly oblique but real
// setting is still reduced.
TEST(ReducedCell, RefusesACellTooFlatToReduce) {
  const CellConstants flat{4, 3.05, 4.05, 0.4, 60.4, 60};
  EXPECT_FALSE(reducedCell(flat, 'R').has_value());
  EXPECT_FALSE(reducedSelling(flat, 'R').has_value());
  // Nearly flat (alpha 10, beta 80 degrees): its reduction does not end.
  EXPECT_FALSE(reducedCell({3.8403, 3, 4, 10, 80, 90}, 'F').has_value());
  // a, b and c + 20 a as axes of a cubic lattice of edge 4.
  const CellConstants oblique{4, 4, std::sqrt(16.0 + 400 * 16), 90, std::atan(1.0 / 20) * 180 / 3.14159265358979, 90};
  ASSERT_TRUE(reducedCell(oblique, 'P').has_value());
  EXPECT_NEAR(reducedCell(oblique, 'P')->cell.c, 4, 1e-6);
}

}  // namespace
}  // namespace lyrd
