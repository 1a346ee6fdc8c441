#include "checker/figure/ellipsoid_drawing.h"

#include <cmath>

namespace lyrd::checker {

namespace {

Vector3d turned(const std::array<std::array<double, 3>, 3>& t, const Vector3d& v) {
  return {t[0][0] * v[0] + t[0][1] * v[1] + t[0][2] * v[2], t[1][0] * v[0] + t[1][1] * v[1] + t[1][2] * v[2],
          t[2][0] * v[0] + t[2][1] * v[1] + t[2][2] * v[2]};
}

}  // namespace

std::optional<SymMat3> imageU(const CrystalModel& m, int a) {
  if (a < 1 || static_cast<std::size_t>(a) >= m.atoms.size()) return std::nullopt;
  const Atom& atom = m.atoms[static_cast<std::size_t>(a)];
  const int n = atom.iAsym;
  if (n < 1 || static_cast<std::size_t>(n) >= m.adpCart.size() || !m.adpCart[static_cast<std::size_t>(n)])
    return std::nullopt;
  const SymMat3& u = *m.adpCart[static_cast<std::size_t>(n)];
  if (atom.symOp < 1 || static_cast<std::size_t>(atom.symOp) >= m.symMat.size()) return u;
  const CellConstants cell{m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma};
  const Mat3 orth = orthogonalisation(cell);
  Mat3 rot{};
  const auto& sm = m.symMat[static_cast<std::size_t>(atom.symOp)];
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) rot[r][c] = sm[r][c];
  return rotated(u, cartesianRotation(rot, orth, inverse(orth)));
}

PictureEllipse ellipseOfMatrix(double sxx, double syy, double sxy) {
  // Eigenvalues of [[sxx, sxy], [sxy, syy]] and the direction of the larger.
  const double mean = (sxx + syy) / 2, half = (sxx - syy) / 2;
  const double root = std::sqrt(half * half + sxy * sxy);
  const double large = mean + root, smallest = mean - root;
  PictureEllipse e;
  e.rx = std::sqrt(std::max(0.0, large));
  e.ry = std::sqrt(std::max(0.0, smallest));
  e.angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  return e;
}

std::vector<PictureEllipse> ellipsoidPicture(const SymMat3& u, const std::array<std::array<double, 3>, 3>& turn,
                                              double pixPerA, bool isotropic) {
  std::vector<PictureEllipse> out;
  const double k = kHalfProbabilityScale * pixPerA;
  // The outline: the projection of the ellipsoid x (k^2 U)^-1 x = 1 is the
  // ellipse of the picture rows of k^2 T U T^T.
  Mat3 t{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) t[r][c] = turn[r][c];
  const SymMat3 v = rotated(u, t);
  out.push_back(ellipseOfMatrix(k * k * v[0], k * k * v[1], k * k * v[3]));
  if (isotropic) return out;
  // Each principal section through two axes e_i, e_j of lengths k sqrt(l):
  // seen in the picture as the ellipse of the conjugate semi-diameters p, q,
  // whose matrix is p p^T + q q^T.
  const Eigen e = eigenOf(u);
  std::array<Vector3d, 3> axis{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double length = k * std::sqrt(std::max(0.0, e.values[i]));
    const Vector3d d = turned(turn, e.axes[i]);
    axis[i] = {d[0] * length, d[1] * length, d[2] * length};
  }
  for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{0, 1}, {0, 2}, {1, 2}}) {
    const Vector3d& p = axis[i];
    const Vector3d& q = axis[j];
    out.push_back(ellipseOfMatrix(p[0] * p[0] + q[0] * q[0], p[1] * p[1] + q[1] * q[1], p[0] * p[1] + q[0] * q[1]));
  }
  return out;
}

}  // namespace lyrd::checker
