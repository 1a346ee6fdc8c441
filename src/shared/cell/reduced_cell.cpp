#include "shared/cell/reduced_cell.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <gemmi/cellred.hpp>
#include <gemmi/twin.hpp>
#include <gemmi/math.hpp>
#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

namespace lyrd {

namespace {

// The cell and the centring its primitive lattice is taken from; none when
// the constants or the letter make no cell.
struct CentredCell {
  gemmi::UnitCell cell;
  char centring;
};

std::optional<CentredCell> centredCell(const CellConstants& given, char lattice) {
  if (lattice == 'H') lattice = 'R';
  switch (lattice) {
    case 'P': case 'A': case 'B': case 'C': case 'I': case 'F': case 'R': break;
    default: return std::nullopt;
  }
  const double values[] = {given.a, given.b, given.c, given.alpha, given.beta, given.gamma};
  for (double v : values)
    if (!std::isfinite(v) || v <= 0) return std::nullopt;
  if (given.alpha >= 180 || given.beta >= 180 || given.gamma >= 180) return std::nullopt;
  gemmi::UnitCell cell(given.a, given.b, given.c, given.alpha, given.beta, given.gamma);
  if (!(cell.volume > 0) || !std::isfinite(cell.volume)) return std::nullopt;
  // An R lattice in hexagonal axes (the usual setting) is centred; on
  // rhombohedral axes (a = b = c, alpha = beta = gamma) it is primitive.
  const bool rhombohedralAxes = lattice == 'R' && given.a == given.b && given.b == given.c &&
                                given.alpha == given.beta && given.beta == given.gamma;
  const char centring = rhombohedralAxes ? 'P' : lattice;
  // Each vector met during a reduction is a lattice vector no longer than
  // the given ones together, so its whole-number coefficients in the
  // primitive axes are at most that length times the longest reciprocal
  // axis. A cell so flat that this bound is huge would overflow the
  // reduction's integer change of basis: it is taken as no cell.
  const gemmi::Mat33 m = cell.primitive_orth_matrix(centring);
  const gemmi::Mat33 inverse = m.inverse();
  double lengths = 0, reciprocal = 0;
  for (int i = 0; i < 3; ++i) {
    lengths += m.column_copy(i).length();
    reciprocal = std::max(reciprocal, inverse.row_copy(i).length());
  }
  constexpr double kLargestCoefficient = 1e5;
  if (!(lengths * reciprocal <= kLargestCoefficient)) return std::nullopt;
  return CentredCell{cell, centring};
}

// The index in the Selling scalars of the product of vectors i and j
// (0 a, 1 b, 2 c, 3 d; i != j).
constexpr int kPair[4][4] = {{-1, 2, 1, 3}, {2, -1, 0, 4}, {1, 0, -1, 5}, {3, 4, 5, -1}};

// The 4 x 4 Gram matrix of a, b, c, d from the scalars (each row sums to 0).
using Gram = std::array<std::array<double, 4>, 4>;
Gram gramOf(const SellingScalars& s) {
  Gram g{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (i != j) g[i][j] = s[static_cast<std::size_t>(kPair[i][j])];
  for (int i = 0; i < 4; ++i) g[i][i] = -(g[i][(i + 1) % 4] + g[i][(i + 2) % 4] + g[i][(i + 3) % 4]);
  return g;
}

SellingScalars scalarsOf(const Gram& g) {
  SellingScalars s{};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) s[static_cast<std::size_t>(kPair[i][j])] = g[i][j];
  return s;
}

// The reduction's step across the boundary of the scalar of vectors i and j:
// i becomes -i, the two others k become k + i, j stays; the scalar i.j turns
// its sign and the four vectors still sum to zero.
SellingScalars reflected(const SellingScalars& s, int i, int j) {
  const Gram g = gramOf(s);
  int m[4][4] = {};
  for (int k = 0; k < 4; ++k) {
    if (k == i) {
      m[k][i] = -1;
    } else {
      m[k][k] = 1;
      if (k != j) m[k][i] = 1;
    }
  }
  Gram out{};
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q) {
      double v = 0;
      for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
          if (m[p][x] != 0 && m[q][y] != 0) v += m[p][x] * m[q][y] * g[x][y];
      out[p][q] = v;
    }
  return scalarsOf(out);
}

SellingScalars permuted(const SellingScalars& s, const std::array<int, 4>& p) {
  SellingScalars out{};
  for (int k = 0; k < 4; ++k)
    for (int l = k + 1; l < 4; ++l)
      out[static_cast<std::size_t>(kPair[k][l])] = s[static_cast<std::size_t>(kPair[p[k]][p[l]])];
  return out;
}

// The 24 orders of the four vectors.
const std::vector<std::array<int, 4>>& vectorOrders() {
  static const std::vector<std::array<int, 4>> orders = [] {
    std::vector<std::array<int, 4>> out;
    std::array<int, 4> p{0, 1, 2, 3};
    do out.push_back(p);
    while (std::next_permutation(p.begin(), p.end()));
    return out;
  }();
  return orders;
}

}  // namespace

std::optional<ReducedCell> reducedCell(const CellConstants& given, char lattice, double epsilon) {
  const std::optional<CentredCell> centred = centredCell(given, lattice);
  if (!centred) return std::nullopt;
  // The tolerance scales with the cell, as the reduction compares squared lengths.
  constexpr int kSteps = 100;
  gemmi::GruberVector trial(centred->cell, centred->centring, false);
  const double eps = epsilon * (trial.A + trial.B + trial.C) / 3;
  // A reduction that does not end within its steps (a cell nearly flat)
  // would go on growing the whole numbers of the change of basis: first
  // without it, then, when it ends, again with it.
  if (trial.niggli_reduce(eps, kSteps) >= kSteps) return std::nullopt;
  gemmi::GruberVector gv(centred->cell, centred->centring, true);
  gv.niggli_reduce(eps, kSteps);
  const auto p = gv.cell_parameters();
  ReducedCell out;
  out.cell = {p[0], p[1], p[2], p[3], p[4], p[5]};
  for (double v : p)
    if (!std::isfinite(v)) return std::nullopt;
  // Column j of the change of basis is the reduced axis j in the given axes.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      out.fromGiven[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          static_cast<double>(gv.change_of_basis->rot[i][j]) / gemmi::Op::DEN;
  return out;
}

std::optional<SellingScalars> reducedSelling(const CellConstants& given, char lattice) {
  const std::optional<CentredCell> centred = centredCell(given, lattice);
  if (!centred) return std::nullopt;
  gemmi::SellingVector sv(centred->cell, centred->centring);
  // Scalars within this share of the squared lengths count as 0.
  const double eps = 1e-10 * std::max(sv.sum_b_squared(), 1e-30);
  sv.reduce(eps, 1000);
  for (double v : sv.s)
    if (!std::isfinite(v)) return std::nullopt;
  return sv.s;
}

CellConstants cellOfSelling(const SellingScalars& s) {
  const double aa = -(s[1] + s[2] + s[3]), bb = -(s[0] + s[2] + s[4]), cc = -(s[0] + s[1] + s[5]);
  const double a = std::sqrt(std::max(aa, 0.0)), b = std::sqrt(std::max(bb, 0.0)), c = std::sqrt(std::max(cc, 0.0));
  auto angle = [](double dot, double x, double y) {
    const double cosine = std::clamp(dot / (x * y), -1.0, 1.0);
    return gemmi::deg(std::acos(cosine));
  };
  return {a, b, c, angle(s[0], b, c), angle(s[1], a, c), angle(s[2], a, b)};
}

std::vector<SellingScalars> boundaryForms(const SellingScalars& reduced) {
  // The reduced form, then each form one and two boundary steps away.
  std::vector<SellingScalars> bases{reduced};
  const std::size_t firstStep = bases.size();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (i < j) bases.push_back(reflected(reduced, i, j));
  const std::size_t secondStep = bases.size();
  for (std::size_t b = firstStep; b < secondStep; ++b)
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) bases.push_back(reflected(bases[b], i, j));

  // Each in the 24 orders of its four vectors; forms that agree to a part in
  // 10^9 of the squared lengths are one.
  const double scale = -std::accumulate(reduced.begin(), reduced.end(), 0.0);
  const double grain = 1e-9 * std::max(scale, 1e-30);
  const std::vector<std::array<int, 4>>& orders = vectorOrders();
  std::vector<std::pair<std::array<long long, 6>, SellingScalars>> keyed;
  keyed.reserve(bases.size() * orders.size());
  for (const SellingScalars& base : bases)
    for (const std::array<int, 4>& order : orders) {
      const SellingScalars f = permuted(base, order);
      std::array<long long, 6> key{};
      for (std::size_t k = 0; k < 6; ++k) key[k] = std::llround(f[k] / grain);
      keyed.emplace_back(key, f);
    }
  std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<SellingScalars> out;
  for (std::size_t k = 0; k < keyed.size(); ++k)
    if (k == 0 || keyed[k].first != keyed[k - 1].first) out.push_back(keyed[k].second);
  // The reduced form itself first.
  for (std::size_t k = 0; k < out.size(); ++k)
    if (sellingDistance(out[k], reduced) <= grain) {
      std::swap(out[0], out[k]);
      break;
    }
  return out;
}

double sellingDistance(const SellingScalars& x, const SellingScalars& y) {
  double sum = 0;
  for (std::size_t k = 0; k < 6; ++k) sum += (x[k] - y[k]) * (x[k] - y[k]);
  return std::sqrt(sum);
}

}  // namespace lyrd

namespace lyrd {

double sellingDistanceInAnyOrder(const SellingScalars& x, const SellingScalars& y) {
  double best = sellingDistance(x, y);
  for (const std::array<int, 4>& order : vectorOrders()) best = std::min(best, sellingDistance(x, permuted(y, order)));
  return best;
}

}  // namespace lyrd

namespace lyrd {

namespace {

using Metric = std::array<std::array<double, 3>, 3>;

Metric metricOf(const gemmi::UnitCell& c) {
  const double ca = std::cos(gemmi::rad(c.alpha)), cb = std::cos(gemmi::rad(c.beta)), cg = std::cos(gemmi::rad(c.gamma));
  return {{{c.a * c.a, c.a * c.b * cg, c.a * c.c * cb}, {c.a * c.b * cg, c.b * c.b, c.b * c.c * ca},
           {c.a * c.c * cb, c.b * c.c * ca, c.c * c.c}}};
}

// Whether the rotation keeps the metric's lengths and angles within the
// tolerances of a cell halfway between the two: the given cell and its
// image may differ by twice the tolerance.
bool keepsMetric(const Metric& g, const gemmi::Op& op, double angleDegrees, double lengthShare) {
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = static_cast<double>(op.rot[i][j]) / gemmi::Op::DEN;
  Metric h{};  // R^T G R
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) h[i][j] += r[k][i] * g[k][l] * r[l][j];
  for (std::size_t i = 0; i < 3; ++i)
    if (std::fabs(std::sqrt(h[i][i]) - std::sqrt(g[i][i])) > 2 * lengthShare * std::sqrt(g[i][i])) return false;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = i + 1; j < 3; ++j) {
      const double a = std::acos(std::clamp(g[i][j] / std::sqrt(g[i][i] * g[j][j]), -1.0, 1.0));
      const double b = std::acos(std::clamp(h[i][j] / std::sqrt(h[i][i] * h[j][j]), -1.0, 1.0));
      if (std::fabs(gemmi::deg(a - b)) > 2 * angleDegrees) return false;
    }
  return true;
}

}  // namespace

std::vector<LatticeRotation> latticeRotations(const CellConstants& given, char lattice, double angleDegrees,
                                              double lengthShare) {
  const std::optional<ReducedCell> reduced = reducedCell(given, lattice);
  if (!reduced) return {};
  const CellConstants& r = reduced->cell;
  const gemmi::UnitCell rc(r.a, r.b, r.c, r.alpha, r.beta, r.gamma);
  const Metric g = metricOf(rc);
  // Twofold axes of the lattice within the angle (by their obliquity), the
  // best first; the group they generate, the worst left out while it bends
  // the metric beyond the tolerances.
  std::vector<gemmi::OpObliquity> twofolds = gemmi::find_lattice_2fold_ops(rc, angleDegrees);
  std::vector<gemmi::Op> kept = {gemmi::Op::identity()};
  for (std::size_t k = twofolds.size() + 1; k-- > 0;) {
    gemmi::GroupOps go;
    go.sym_ops.push_back(gemmi::Op::identity());
    go.cen_ops.push_back({0, 0, 0});
    std::vector<gemmi::Op> gens;
    for (std::size_t i = 0; i < k; ++i) gens.push_back(twofolds[i].first);
    if (!gens.empty()) go.sym_ops.push_back(gens[0]);
    go.add_missing_elements_part2(gens, 24, true);
    bool all = true;
    for (const gemmi::Op& op : go.sym_ops) all = all && keepsMetric(g, op, angleDegrees, lengthShare);
    if (all) {
      kept = go.sym_ops;
      break;
    }
  }
  // x_given = F^T x_reduced, F the rows of fromGiven: R_given = F^T R (F^T)^-1.
  double ft[3][3], inv[3][3];
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) ft[i][j] = reduced->fromGiven[j][i];
  const double det = ft[0][0] * (ft[1][1] * ft[2][2] - ft[1][2] * ft[2][1]) -
                     ft[0][1] * (ft[1][0] * ft[2][2] - ft[1][2] * ft[2][0]) +
                     ft[0][2] * (ft[1][0] * ft[2][1] - ft[1][1] * ft[2][0]);
  if (det == 0) return {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      inv[i][j] = (ft[i1][j1] * ft[i2][j2] - ft[i1][j2] * ft[i2][j1]) / det;
    }
  std::vector<LatticeRotation> out;
  for (const gemmi::Op& op : kept) {
    LatticeRotation m{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t k = 0; k < 3; ++k)
          for (std::size_t l = 0; l < 3; ++l)
            m[i][j] += ft[i][k] * (static_cast<double>(op.rot[k][l]) / gemmi::Op::DEN) * inv[l][j];
    out.push_back(m);
  }
  return out;
}

int latticeRotationCount(const CellConstants& given, char lattice, double angleDegrees, double lengthShare) {
  return static_cast<int>(latticeRotations(given, lattice, angleDegrees, lengthShare).size());
}

}  // namespace lyrd
