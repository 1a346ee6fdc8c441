#include "checker/structure/spglib_symmetry.h"

extern "C" {
#include <spglib.h>
}

namespace lyrd::checker {

namespace {

// The cell and sites as spglib takes them: the axes as the columns of the matrix.
struct SpglibInput {
  double lattice[3][3];
  std::vector<double> positions;
  std::vector<int> types;
  SpglibInput(const std::array<std::array<double, 3>, 3>& axes, const std::vector<SpglibSite>& sites)
      : positions(sites.size() * 3), types(sites.size()) {
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) lattice[i][j] = axes[j][i];
    for (std::size_t k = 0; k < sites.size(); ++k) {
      for (std::size_t r = 0; r < 3; ++r) positions[3 * k + r] = sites[k].fract[r];
      types[k] = sites[k].type;
    }
  }
  double (*position())[3] { return reinterpret_cast<double(*)[3]>(positions.data()); }
  int count() const { return static_cast<int>(types.size()); }
};

}  // namespace

int spglibOperationCount(const std::array<std::array<double, 3>, 3>& axes, const std::vector<SpglibSite>& sites,
                         double tolerance) {
  if (sites.empty()) return 0;
  SpglibInput in(axes, sites);
  return spg_get_multiplicity(in.lattice, in.position(), in.types.data(), in.count(), tolerance);
}

std::optional<SpglibGroup> spglibGroup(const std::array<std::array<double, 3>, 3>& axes,
                                       const std::vector<SpglibSite>& sites, double tolerance) {
  if (sites.empty()) return std::nullopt;
  SpglibInput in(axes, sites);
  SpglibDataset* d = spg_get_dataset(in.lattice, in.position(), in.types.data(), in.count(), tolerance);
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
