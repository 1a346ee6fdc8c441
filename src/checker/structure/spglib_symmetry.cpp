#include "checker/structure/spglib_symmetry.h"

#include <cmath>
#include <map>
#include <unordered_map>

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

bool mapsOntoItself(const std::array<std::array<double, 3>, 3>& axes, const std::vector<SpglibSite>& sites,
                    const std::vector<SiteRotation>& rotations, const std::vector<std::array<double, 3>>& known,
                    double tolerance) {
  if (sites.empty()) return false;
  // The grid: as many cells along each edge as leave each one wider than the tolerance.
  std::array<int, 3> cells{};
  for (std::size_t r = 0; r < 3; ++r) {
    const double length = std::sqrt(axes[r][0] * axes[r][0] + axes[r][1] * axes[r][1] + axes[r][2] * axes[r][2]);
    cells[r] = std::max(1, std::min(64, static_cast<int>(length / (2 * tolerance))));
  }
  auto wrap = [](double v) { return v - std::floor(v); };
  auto cellOf = [&](const std::array<double, 3>& f, std::size_t r) {
    return std::min(cells[r] - 1, static_cast<int>(wrap(f[r]) * cells[r]));
  };
  auto key = [&](int i, int j, int k) {
    auto m = [](int v, int n) { return static_cast<std::uint64_t>(((v % n) + n) % n); };
    return (m(i, cells[0]) << 42) | (m(j, cells[1]) << 21) | m(k, cells[2]);
  };
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
  std::map<int, std::vector<std::size_t>> byType;
  for (std::size_t n = 0; n < sites.size(); ++n) {
    grid[key(cellOf(sites[n].fract, 0), cellOf(sites[n].fract, 1), cellOf(sites[n].fract, 2))].push_back(n);
    byType[sites[n].type].push_back(n);
  }
  const std::vector<std::size_t>* rarest = &byType.begin()->second;
  for (const auto& [type, list] : byType)
    if (list.size() < rarest->size()) rarest = &list;
  auto near = [&](const std::array<double, 3>& p, int type) {
    const int c0 = cellOf(p, 0), c1 = cellOf(p, 1), c2 = cellOf(p, 2);
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
        for (int c = -1; c <= 1; ++c) {
          const auto it = grid.find(key(c0 + a, c1 + b, c2 + c));
          if (it == grid.end()) continue;
          for (std::size_t n : it->second) {
            if (sites[n].type != type) continue;
            std::array<double, 3> d{};
            for (std::size_t r = 0; r < 3; ++r) d[r] = p[r] - sites[n].fract[r] - std::round(p[r] - sites[n].fract[r]);
            double squared = 0;
            for (std::size_t x = 0; x < 3; ++x) {
              const double v = d[0] * axes[0][x] + d[1] * axes[1][x] + d[2] * axes[2][x];
              squared += v * v;
            }
            if (squared <= tolerance * tolerance) return true;
          }
        }
    return false;
  };
  const std::size_t first = rarest->front();
  auto apply = [](const SiteRotation& m, const std::array<double, 3>& x) {
    std::array<double, 3> y{};
    for (std::size_t i = 0; i < 3; ++i) y[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
    return y;
  };
  for (const SiteRotation& m : rotations) {
    bool identity = true;
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t k = 0; k < 3; ++k) identity = identity && std::fabs(m[i][k] - (i == k ? 1 : 0)) < 1e-9;
    const std::array<double, 3> image = apply(m, sites[first].fract);
    for (std::size_t j : *rarest) {
      if (identity && j == first) continue;
      std::array<double, 3> t{};
      for (std::size_t r = 0; r < 3; ++r) t[r] = sites[j].fract[r] - image[r];
      if (identity) {
        bool isKnown = false;
        for (const auto& k : known) {
          double squared = 0;
          for (std::size_t x = 0; x < 3; ++x) {
            double v = 0;
            for (std::size_t r = 0; r < 3; ++r) v += (t[r] - k[r] - std::round(t[r] - k[r])) * axes[r][x];
            squared += v * v;
          }
          isKnown = isKnown || squared <= tolerance * tolerance;
        }
        if (isKnown) continue;
      }
      bool all = true;
      for (std::size_t n = 0; n < sites.size() && all; ++n) {
        std::array<double, 3> p = apply(m, sites[n].fract);
        for (std::size_t r = 0; r < 3; ++r) p[r] += t[r];
        all = near(p, sites[n].type);
      }
      if (all) return true;
    }
  }
  return false;
}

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
