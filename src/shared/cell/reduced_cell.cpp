#include "shared/cell/reduced_cell.h"

#include <cmath>

#include <gemmi/cellred.hpp>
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

}  // namespace lyrd
