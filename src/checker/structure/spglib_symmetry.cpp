#include "checker/structure/spglib_symmetry.h"

extern "C" {
#include <spglib.h>
}

namespace lyrd::checker {

std::optional<SpglibGroup> spglibGroup(const std::array<std::array<double, 3>, 3>& axes,
                                       const std::vector<SpglibSite>& sites, double tolerance) {
  if (sites.empty()) return std::nullopt;
  double lattice[3][3];
  // spglib takes the axes as the columns of the matrix.
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) lattice[i][j] = axes[j][i];
  std::vector<double> positions(sites.size() * 3);
  std::vector<int> types(sites.size());
  for (std::size_t k = 0; k < sites.size(); ++k) {
    for (std::size_t r = 0; r < 3; ++r) positions[3 * k + r] = sites[k].fract[r];
    types[k] = sites[k].type;
  }
  SpglibDataset* d = spg_get_dataset(lattice, reinterpret_cast<double(*)[3]>(positions.data()), types.data(),
                                     static_cast<int>(sites.size()), tolerance);
  if (!d) return std::nullopt;
  SpglibGroup g;
  g.number = d->spacegroup_number;
  g.symbol = d->international_symbol;
  g.operations = d->n_operations;
  spg_free_dataset(d);
  if (g.number < 1) return std::nullopt;
  return g;
}

}  // namespace lyrd::checker
