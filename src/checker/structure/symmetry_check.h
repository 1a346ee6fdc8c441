// The symmetry checks as computations over small values: the operation
// list of a CIF as a group (and what to build the cell from when it is
// not one), the group the operations form against the names the file gives,
// the metric symmetry of the cell, and the evidence that settles an origin
// choice the name leaves open.
#pragma once
#include <gemmi/symmetry.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shared/cell/reduced_cell.h"
#include "shared/cif/cif_symmetry.h"

namespace lyrd::checker {

// ------------------------------------------------ the list of a CIF

// What the checker builds the cell of a CIF from elsewhere from.
struct CifOperationChoice {
  enum class Source : std::uint8_t {
    AsRead,       // the list is a group (or absent, or partly unreadable): read as ever
    NamedGroup,   // not a group: the group the Hall symbol, H-M name or number names
    ListAsGiven,  // not a group and no group named: the list as it stands, not closed
  };
  Source source = Source::AsRead;
  CifSymmetryItems items;              // the items to read the symmetry from
  std::vector<gemmi::Op> listAsGiven;  // ListAsGiven: the file's operations, each once
  std::string notAGroup;               // the finding, "" when the list is a group
};

CifOperationChoice chooseCifOperations(const CifSymmetryItems& items);

// ------------------------------------------------ operations and names

// A shift of the origin in 1/24 of the cell edges.
using OriginShift = std::array<int, 3>;
std::string originShiftText(const OriginShift& t);  // "(0, 0, 1/6)"

// The shift t that carries the operations of `from` to those of `to`
// (each of `to` is R x + r + (I - R) t for an R x + r of `from`, modulo 1);
// the smallest one, or none.
std::optional<OriginShift> originShift(const std::vector<gemmi::Op>& from, const std::vector<gemmi::Op>& to);

// The tabulated setting that a group of operations (centring included)
// is, directly or with its origin shifted.
struct GroupName {
  const gemmi::SpaceGroup* sg = nullptr;
  OriginShift shift{};
  bool shifted() const { return shift != OriginShift{}; }
  std::string text() const;  // "P 31 2 1" or "P 31 2 1 with the origin shifted by (0, 0, 1/6)"
};
std::optional<GroupName> nameOfOperations(const std::vector<gemmi::Op>& ops);

// The names a file gives its group: "" or 0 where it gives none.
struct GivenNames {
  std::string hall, hm;
  int number = 0;
  double alpha = 90, gamma = 90;  // the cell angles, which tell the axes of an R name
};

// Where the group of `ops` (centring included) disagrees with a given
// name, the text of the disagreement; "" when every given name agrees.
std::string operationsAgainstNames(const std::vector<gemmi::Op>& ops, const GivenNames& names);

// The same, given the group of `ops` (nameOfOperations) and the group the
// H-M name reads as (hmNameGroup).
std::string operationsAgainstNames(const std::vector<gemmi::Op>& ops, const std::optional<GroupName>& group,
                                   const GivenNames& names, const gemmi::SpaceGroup* byName);
// The group gemmi reads the H-M name as, on the names' cell angles; none
// without a name.
const gemmi::SpaceGroup* hmNameGroup(const GivenNames& names);

// ------------------------------------------------ metric symmetry

// Lattice systems, by the order of the lattice's rotations (inversion aside).
enum class LatticeSystem : std::uint8_t { Triclinic, Monoclinic, Orthorhombic, Rhombohedral, Tetragonal, Hexagonal, Cubic };
const char* latticeSystemName(LatticeSystem s);
int latticeOrder(LatticeSystem s);

// The lattice system of a space group: a trigonal group on a P lattice has
// the hexagonal lattice, on an R lattice the rhombohedral one.
std::optional<LatticeSystem> latticeSystemOfGroup(int number, char lattice);

// The lattice system of the cell's metric: the rotations of the reduced
// cell's lattice that keep its lengths within `lengthShare` and its angles
// within `angleDegrees` (twofold axes found by their obliquity, as gemmi's
// lattice-symmetry search does).
std::optional<LatticeSystem> metricLatticeSystem(const CellConstants& cell, char lattice, double angleDegrees = 1.0,
                                                 double lengthShare = 0.005);

// ------------------------------------------------ origin choice

// A site as a CIF lists it, for the evidence of its setting.
struct EvidenceSite {
  std::array<double, 3> fract{};
  std::string element;
  double occupancy = 1;
  int multiplicity = 0;  // _atom_site_symmetry_multiplicity, 0 when not given
};

// The number of distinct images of a position under the operations.
int siteMultiplicity(const std::vector<gemmi::Op>& ops, const std::array<double, 3>& fract);

// Which settings give every site its listed multiplicity (false for all
// when a site lists none).
std::vector<bool> settingsByMultiplicity(const std::vector<const gemmi::SpaceGroup*>& settings,
                                         const std::vector<EvidenceSite>& sites);
// Which settings give a cell content that is the formula times Z (times
// one common factor when Z is 0).
std::vector<bool> settingsByFormula(const std::vector<const gemmi::SpaceGroup*>& settings,
                                    const std::vector<EvidenceSite>& sites,
                                    const std::map<std::string, double>& formula, double z);

// The elements and amounts of a formula sum such as "Fe2 O3" or "C6 H6 N O2".
std::map<std::string, double> formulaAmounts(const std::string& sum);

}  // namespace lyrd::checker
