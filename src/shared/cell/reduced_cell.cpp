#include "shared/cell/reduced_cell.h"

#include <algorithm>
#include <cmath>

#include <gemmi/cellred.hpp>
#include <gemmi/twin.hpp>
#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

namespace lyrd {

std::optional<ReducedCell> reducedCell(const CellConstants& given, char lattice, double epsilon) {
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
  gemmi::GruberVector gv(cell, centring, true);
  // The tolerance scales with the cell, as the reduction compares squared lengths.
  const double eps = epsilon * (gv.A + gv.B + gv.C) / 3;
  gv.niggli_reduce(eps);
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
