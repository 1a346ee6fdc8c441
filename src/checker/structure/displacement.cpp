/*
 * Turns an atom's displacement parameters, in whichever form they come, into one Cartesian U and
 * measures that U. cartesianU scales the six values to the dimensionless U* and carries them
 * through the orthogonalisation matrix; Ueq, the eigenvalues and the mean-square displacement
 * along a bond are then taken from the result, and the elongation from the eigenvalues. The
 * functions keep no state between calls. A cell without a real volume gives no U and a zero
 * orthogonalisation matrix.
 */
#include "checker/structure/displacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrd::checker {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

// The six values as a full matrix and back.
Mat3 full(const SymMat3& s) {
  return {{{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}}};
}
// Reads the upper triangle only, so the matrix must be symmetric, as M S M^T is up to rounding.
SymMat3 packed(const Mat3& m) { return {m[0][0], m[1][1], m[2][2], m[0][1], m[0][2], m[1][2]}; }

Mat3 transposed(const Mat3& m) {
  Mat3 t{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) t[r][c] = m[c][r];
  return t;
}

// M S M^T for a symmetric S.
SymMat3 congruent(const Mat3& m, const SymMat3& s) { return packed(product(product(m, full(s)), transposed(m))); }

struct CellMetrics {
  double cosA, cosB, cosG, sinA, sinB, sinG, volume;
};

std::optional<CellMetrics> metricsOf(const CellConstants& c) {
  CellMetrics m{};
  m.cosA = std::cos(c.alpha * kDegree);
  m.cosB = std::cos(c.beta * kDegree);
  m.cosG = std::cos(c.gamma * kDegree);
  m.sinA = std::sin(c.alpha * kDegree);
  m.sinB = std::sin(c.beta * kDegree);
  m.sinG = std::sin(c.gamma * kDegree);
  // The squared volume of a cell with unit edges: 1 for three right angles, negative for angles
  // that close no cell (60, 60 and 150 degrees give about -0.68).
  const double w = 1 - m.cosA * m.cosA - m.cosB * m.cosB - m.cosG * m.cosG + 2 * m.cosA * m.cosB * m.cosG;
  // Written as !(x > 0) so that a NaN is refused along with zero and negative values; the square
  // root and the later divisions by the volume depend on it.
  if (!(w > 0) || !(c.a > 0) || !(c.b > 0) || !(c.c > 0) || !std::isfinite(w * c.a * c.b * c.c)) return std::nullopt;
  m.volume = c.a * c.b * c.c * std::sqrt(w);
  return m;
}

}  // namespace

Mat3 product(const Mat3& a, const Mat3& b) {
  Mat3 p{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c)
      for (std::size_t k = 0; k < 3; ++k) p[r][c] += a[r][k] * b[k][c];
  return p;
}

Mat3 orthogonalisation(const CellConstants& cell) {
  const std::optional<CellMetrics> m = metricsOf(cell);
  // The zero matrix stands for an unusable cell; inverse answers it with zeros again instead of
  // dividing by its determinant.
  if (!m) return {};
  const double cosAlphaStar = (m->cosB * m->cosG - m->cosA) / (m->sinB * m->sinG);
  // Rounding can take the squared cosine just above 1, and the root would then be NaN.
  const double sinAlphaStar = std::sqrt(std::max(0.0, 1 - cosAlphaStar * cosAlphaStar));
  return {{{cell.a, cell.b * m->cosG, cell.c * m->cosB},
           {0, cell.b * m->sinG, -cell.c * m->sinB * cosAlphaStar},
           {0, 0, cell.c * m->sinB * sinAlphaStar}}};
}

Mat3 inverse(const Mat3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det == 0 || !std::isfinite(det)) return {};
  Mat3 v{};
  // Each element is a cofactor of the transposed matrix over the determinant, hence the swapped
  // indices.
  v[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  v[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  v[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  v[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  v[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  v[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  v[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  v[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  v[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return v;
}

std::optional<SymMat3> cartesianU(const DisplacementInput& in, const CellConstants& cell) {
  const std::optional<CellMetrics> m = metricsOf(cell);
  if (!m) return std::nullopt;
  if (in.aniso == AnisoForm::None) {
    if (in.iso == IsoForm::None) return std::nullopt;
    // 8 pi^2 is about 78.96, so a B of 3.948 becomes a U of 0.05.
    const double u = in.iso == IsoForm::B ? in.isoValue / (8 * kPi * kPi) : in.isoValue;
    return SymMat3{u, u, u, 0, 0, 0};
  }
  // U* (dimensionless) from the given form.
  SymMat3 star{};
  if (in.aniso == AnisoForm::U || in.aniso == AnisoForm::B) {
    const double toU = in.aniso == AnisoForm::B ? 1 / (8 * kPi * kPi) : 1;
    // The reciprocal lengths a*, b*, c*. With three 10 Å edges at right angles each is 0.1, so a
    // U11 of 0.05 becomes a U* of 0.0005, and the matrix product below brings it back to 0.05.
    const std::array<double, 3> recip = {cell.b * cell.c * m->sinA / m->volume, cell.a * cell.c * m->sinB / m->volume,
                                         cell.a * cell.b * m->sinG / m->volume};
    static constexpr std::array<std::array<std::size_t, 2>, 6> kIndex = {
        {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
    for (std::size_t k = 0; k < 6; ++k) star[k] = in.ij[k] * toU * recip[kIndex[k][0]] * recip[kIndex[k][1]];
  } else {
    // BetaHalf holds doubled cross terms: a beta12 of 0.004 there counts as 0.002, while the three
    // diagonal values are taken as they are.
    const double cross = in.aniso == AnisoForm::BetaHalf ? 0.5 : 1.0;
    for (std::size_t k = 0; k < 6; ++k) star[k] = in.ij[k] * (k < 3 ? 1.0 : cross) / (2 * kPi * kPi);
  }
  return congruent(orthogonalisation(cell), star);
}

SymMat3 rotated(const SymMat3& u, const Mat3& r) { return congruent(r, u); }

Mat3 cartesianRotation(const Mat3& fractional, const Mat3& a, const Mat3& aInverse) {
  return product(product(a, fractional), aInverse);
}

double equivalentU(const SymMat3& u) { return (u[0] + u[1] + u[2]) / 3; }

Eigen eigenOf(const SymMat3& u) {
  Mat3 a = full(u);
  Mat3 v = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double diag = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
    // Both sums are of squares, so the bound means off-diagonal values some 1e-18 of the diagonal
    // ones; the test for 0 also ends a matrix of zeros.
    if (off == 0 || off <= 1e-36 * diag) break;
    for (std::size_t p = 0; p < 2; ++p) {
      for (std::size_t q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0) continue;
        // The rotation that zeroes a[p][q] (Golub & Van Loan, the symmetric Schur decomposition).
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // The smaller of the two possible tangents, which keeps the rotation within 45 degrees.
        // Equal diagonal values of 2 with 1 between them give theta 0, t 1, and the eigenvalues 1
        // and 3.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (std::size_t k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // The columns were turned above and the rows are turned here, on the values already
        // changed; the two together keep the matrix symmetric.
        for (std::size_t k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        // The same column rotation gathered in v, so that column k of v ends as the eigenvector of
        // a[k][k].
        for (std::size_t k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  // The indices are sorted, not the values, so that each axis stays with its eigenvalue.
  std::array<std::size_t, 3> order = {0, 1, 2};
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return a[x][x] < a[y][y]; });
  Eigen e;
  for (std::size_t k = 0; k < 3; ++k) {
    e.values[k] = a[order[k]][order[k]];
    e.axes[k] = {v[0][order[k]], v[1][order[k]], v[2][order[k]]};
  }
  return e;
}

double alongDirection(const SymMat3& u, const Vector3d& n) {
  const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  if (!(nn > 0)) return 0;
  // Each off-diagonal value stands for two elements of the full matrix, hence the 2. The division
  // by n n lets the caller pass a vector of any length but zero.
  const double q = u[0] * n[0] * n[0] + u[1] * n[1] * n[1] + u[2] * n[2] * n[2] +
                   2 * (u[3] * n[0] * n[1] + u[4] * n[0] * n[2] + u[5] * n[1] * n[2]);
  return q / nn;
}

double rigidBondDelta(const Vector3d& a, const SymMat3& uA, const Vector3d& b, const SymMat3& uB) {
  const Vector3d n = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::fabs(alongDirection(uA, n) - alongDirection(uB, n));
}

double rigidBondLimit(int elementA, int elementB) {
  const int heavier = std::max(elementA, elementB);
  if (heavier <= 10) return 0.001;
  if (heavier <= 18) return 0.002;
  return 0.005;
}

const char* findingName(AdpFinding f) {
  switch (f) {
    case AdpFinding::UeqDiffers: return "ueq-differs";
    case AdpFinding::NotPositiveDefinite: return "non-positive-definite";
    case AdpFinding::Elongated: return "elongated";
    case AdpFinding::UeqHigh: return "ueq-high";
    case AdpFinding::UeqLow: return "ueq-low";
  }
  return "";
}

bool ueqDiffers(double ueq, const DisplacementInput& in) {
  if (in.iso == IsoForm::None || in.isoDecimals < 0) return false;
  const double inFileForm = in.iso == IsoForm::B ? ueq * 8 * kPi * kPi : ueq;
  // One unit of the last digit given: 0.050 with three decimals has the unit 0.001, so a Ueq of
  // 0.0508 agrees and 0.0512 differs. The small factor keeps a difference of exactly one unit from
  // counting through binary rounding.
  const double unit = std::pow(10.0, -in.isoDecimals);
  return std::fabs(inFileForm - in.isoValue) > unit * (1 + 1e-9);
}

double elongation(const Vector3d& ascending) {
  if (!(ascending[0] > 0)) return 0;
  return ascending[2] / ascending[0];
}

}  // namespace lyrd::checker
