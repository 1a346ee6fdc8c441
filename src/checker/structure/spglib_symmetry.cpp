/*
 * Searches a crystal structure for symmetry by two routes over the same axes and sites.
 * mapsOntoItself tests given rotations itself: it puts the sites in a SiteGrid, derives candidate
 * translations from the rarest type and looks for a matching site near each moved one. spglibGroup
 * and spglibOperationCount leave the search to spglib, through SpglibInput, which holds the arrays
 * that library reads. An empty site list is answered at once in both routes, and nothing is kept
 * between calls.
 */
#include "checker/structure/spglib_symmetry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

extern "C" {
#include <spglib.h>
}

namespace lyrd::checker {

namespace {

// The cell and sites as spglib takes them: the axes as the columns of the matrix.
struct SpglibInput {
  double lattice[3][3];
  // Three numbers per site, one site after the other; position() shows them to spglib as rows of
  // three, valid as long as this object lives.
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

namespace {

// The sites by the grid cell they lie in: each occupied cell's key found
// by open addressing (no division, no list per cell), its sites side by side.
class SiteGrid {
 public:
  // Sorting the site numbers by key makes the sites of one grid cell neighbours, so a slot needs
  // only the begin and end of its run in sites_.
  SiteGrid(const std::vector<SpglibSite>& sites, const std::vector<std::uint64_t>& keys) {
    std::vector<std::uint32_t> order(sites.size());
    for (std::uint32_t n = 0; n < order.size(); ++n) order[n] = n;
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    // A power of two, so that a mask can replace the division, and at least twice the sites, so
    // that an empty slot remains to end each probe: 20 sites give 64 slots and bits_ = 6.
    std::size_t slots = 16;
    while (slots < 2 * sites.size()) slots *= 2;
    bits_ = 0;
    while ((std::size_t{1} << bits_) < slots) ++bits_;
    slots_.assign(slots, Slot{kEmpty, 0, 0});
    sites_.reserve(sites.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::uint64_t key = keys[order[i]];
      if (i == 0 || keys[order[i - 1]] != key) {
        Slot& slot = slots_[find(key)];
        // The slot must hold its key before the count below looks it up again; end starts at begin
        // and grows by one per site.
        slot = Slot{key, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)};
      }
      ++slots_[find(key)].end;
      sites_.push_back(sites[order[i]]);
    }
  }
  // The sites of the cell with this key (none when empty).
  std::pair<const SpglibSite*, const SpglibSite*> cell(std::uint64_t key) const {
    const Slot& slot = slots_[find(key)];
    if (slot.key != key) return {nullptr, nullptr};
    return {sites_.data() + slot.begin, sites_.data() + slot.end};
  }

 private:
  // No grid key equals this: cell numbers stay below 64, so the keys fit in 48 bits.
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  struct Slot {
    std::uint64_t key;
    std::uint32_t begin, end;
  };
  // The slot that holds the key, or the empty one where it would go.
  std::size_t find(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    // The multiplication spreads neighbouring keys, and the top bits_ bits of the product choose
    // the start; occupied slots of other keys are stepped over, round the end of the table.
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    while (slots_[at].key != key && slots_[at].key != kEmpty) at = (at + 1) & mask;
    return at;
  }
  std::vector<Slot> slots_;
  std::vector<SpglibSite> sites_;
  unsigned bits_ = 0;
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
    // An edge of 12 ångström at a tolerance of 0.25 gives 24 cells. The tolerance must be above 0,
    // as it divides here.
    cells[r] = std::max(1, std::min(64, static_cast<int>(length / (2 * tolerance))));
  }
  auto wrap = [](double v) { return v - std::floor(v); };
  auto cellOf = [&](const std::array<double, 3>& f, std::size_t r) {
    // A tiny negative coordinate wraps to exactly 1 after rounding, which would be one past the
    // last cell; the minimum puts it into the last.
    return std::min(cells[r] - 1, static_cast<int>(wrap(f[r]) * cells[r]));
  };
  auto key = [](std::uint64_t i, std::uint64_t j, std::uint64_t k) { return (i << 42) | (j << 21) | k; };
  std::vector<std::uint64_t> keys(sites.size());
  std::map<int, std::vector<std::size_t>> byType;
  for (std::size_t n = 0; n < sites.size(); ++n) {
    keys[n] = key(static_cast<std::uint64_t>(cellOf(sites[n].fract, 0)), static_cast<std::uint64_t>(cellOf(sites[n].fract, 1)),
                  static_cast<std::uint64_t>(cellOf(sites[n].fract, 2)));
    byType[sites[n].type].push_back(n);
  }
  const SiteGrid grid(sites, keys);
  // Fewer sites in the type mean fewer translations to try.
  const std::vector<std::size_t>* rarest = &byType.begin()->second;
  for (const auto& [type, list] : byType)
    if (list.size() < rarest->size()) rarest = &list;
  const double squaredTolerance = tolerance * tolerance;
  // Whether a site of the type lies within the tolerance of p: the sites of
  // p's cell and of the cells next to it (across the cell's faces).
  auto near = [&](const std::array<double, 3>& p, int type) {
    std::array<std::array<std::uint64_t, 3>, 3> around{};
    for (std::size_t r = 0; r < 3; ++r) {
      const int c = cellOf(p, r), n = cells[r];
      // The cells wrap round the edge: beside cell 0 of 24 lies 23. With one or two cells an index
      // repeats, which costs time but does not change the result.
      for (int a = -1; a <= 1; ++a) around[r][static_cast<std::size_t>(a + 1)] = static_cast<std::uint64_t>(((c + a) % n + n) % n);
    }
    for (std::uint64_t i : around[0])
      for (std::uint64_t j : around[1])
        for (std::uint64_t k : around[2]) {
          const auto [begin, end] = grid.cell(key(i, j, k));
          for (const SpglibSite* s = begin; s != end; ++s) {
            if (s->type != type) continue;
            std::array<double, 3> d{};
            // The difference to the nearest lattice copy: 0.98 against 0.01 gives 0.97 - 1 =
            // -0.03.
            for (std::size_t r = 0; r < 3; ++r) d[r] = p[r] - s->fract[r] - std::round(p[r] - s->fract[r]);
            double squared = 0;
            for (std::size_t x = 0; x < 3; ++x) {
              const double v = d[0] * axes[0][x] + d[1] * axes[1][x] + d[2] * axes[2][x];
              squared += v * v;
            }
            if (squared <= squaredTolerance) return true;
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
      // The identity with no translation maps any structure onto itself, so it proves nothing.
      if (identity && j == first) continue;
      std::array<double, 3> t{};
      for (std::size_t r = 0; r < 3; ++r) t[r] = sites[j].fract[r] - image[r];
      if (identity) {
        bool isKnown = false;
        for (const auto& k : known) {
          double squared = 0;
          for (std::size_t x = 0; x < 3; ++x) {
            double v = 0;
            // Compared without whole cell edges, so a known translation of 0.5 also covers -0.5.
            for (std::size_t r = 0; r < 3; ++r) v += (t[r] - k[r] - std::round(t[r] - k[r])) * axes[r][x];
            squared += v * v;
          }
          isKnown = isKnown || squared <= tolerance * tolerance;
        }
        if (isKnown) continue;
      }
      // The first site goes onto site j by the translation's making: only
      // the others need looking for.
      bool all = true;
      for (std::size_t n = 0; n < sites.size() && all; ++n) {
        if (n == first) continue;
        std::array<double, 3> p = apply(m, sites[n].fract);
        for (std::size_t r = 0; r < 3; ++r) p[r] += t[r];
        // One site without a partner of its type ends this translation.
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
  // Copied into a std::string here, since the text belongs to the dataset that is freed below.
  g.symbol = d->international_symbol;
  g.operations = d->n_operations;
  spg_free_dataset(d);
  // Checked after the dataset is freed, so that this return leaks nothing.
  if (g.number < 1) return std::nullopt;
  return g;
}

}  // namespace lyrd::checker
