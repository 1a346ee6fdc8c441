// The space group that spglib finds for a crystal structure (a unit cell
// and its sites), at a tolerance in ångström.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lyrd::checker {

struct SpglibGroup {
  int number = 0;          // 1 to 230
  std::string symbol;      // the international short symbol, as spglib writes it ("P6_3/mmc")
  int operations = 0;      // operations mapping the given cell onto itself, lattice translations included
};

struct SpglibSite {
  std::array<double, 3> fract{};
  int type = 0;  // sites of one type may be matched with each other
};

// `axes` are the cell's a, b, c in orthogonal ångström coordinates. None
// when spglib finds no group (overlapping sites, no sites).
std::optional<SpglibGroup> spglibGroup(const std::array<std::array<double, 3>, 3>& axes,
                                       const std::vector<SpglibSite>& sites, double tolerance);

// Whether one of the rotations (on fractional coordinates), with some
// translation, maps every site onto a site of its type within `tolerance`
// ångström; for the identity only a translation other than the cell's own
// and the `known` ones (the centring) counts (the structure has a smaller cell). The translations tried are
// those that take one site of the rarest type onto each site of that type,
// and the sites are found through a grid: a fraction of spglib's search,
// which asks for every rotation of the lattice.
using SiteRotation = std::array<std::array<double, 3>, 3>;
bool mapsOntoItself(const std::array<std::array<double, 3>, 3>& axes, const std::vector<SpglibSite>& sites,
                    const std::vector<SiteRotation>& rotations, const std::vector<std::array<double, 3>>& known,
                    double tolerance);

// Only the number of operations spglib finds (0 when none): the search
// without the naming and standardising of the group, a fraction of the time.
int spglibOperationCount(const std::array<std::array<double, 3>, 3>& axes, const std::vector<SpglibSite>& sites,
                         double tolerance);

}  // namespace lyrd::checker
