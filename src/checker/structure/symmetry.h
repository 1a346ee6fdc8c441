// Symmetry operations: equivalent positions "x,y,z" turned into matrices and
// translations (XYZtoMV), and the expansion of the input atoms to the unit
// cell by the operations and the lattice centring (SymOperation with its
// LaTyp passes). Also the site index that the expansion and the surroundings
// use to find duplicate atoms.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_run.h"

namespace lyrd::checker {

using SymMatrix = std::array<std::array<float, 3>, 3>;
using SymVector = std::array<float, 3>;

// Parses one position. False, with `problem` saying why, for a text that is
// not a readable position (an illegal character, other than two commas, a
// "." or ";" that ends the parse early, a number of more than one digit).
bool XYZtoMV(std::string_view SMW, SymMatrix& smwMat, SymVector& smwVec, std::string& problem);

// Builds symMat/symVec from equivPos[1..noEquivPos]; positions that cannot be
// read are reported (List2 and the error list) and left out, the readable
// ones closing up so that equivPos and the operations stay parallel.
void buildOperations(CheckRun& run);

// Expands the input atoms to the unit cell; on return noAtom is its count.
void SymOperation(CheckRun& run);

// A centred coordinate brought back below 0.9999 and then above 0 (values
// from 0.9999 to 1 stay; the store drops them).
float TrmX(float xw);
inline float TrmY(float yw) { return TrmX(yw); }
inline float TrmZ(float zw) { return TrmX(zw); }

// Two images of one input atom closer than this, in ångström and modulo
// whole cell translations, are one site: coordinates written with few
// decimals on a long axis give images a hundredth of an ångström apart.
inline constexpr float kSiteDistance = 0.05f;
// The per-coordinate tolerance of the duplicate test when the cell gives no
// lengths (no real volume): fractional coordinates compared as they stand.
inline constexpr float kSiteTolerance = 0.0002f;

// The cell's metric for the duplicate test: the metric tensor in square
// ångström and the reciprocal lengths, or, for a cell without a real
// volume, no metric (the fractional tolerance applies).
struct SiteMetric {
  bool usable = false;
  std::array<std::array<double, 3>, 3> g{};
  std::array<double, 3> reciprocal{};
};
SiteMetric siteMetric(const CrystalModel& m);

// The duplicate test of one pair: both images of the same input atom
// (iAsym) and closer than kSiteDistance. With `wrap` the positions are
// compared modulo whole cell translations (the unit-cell passes); without
// it as they stand (the surroundings). Images of different input atoms are
// never one site.
bool sameSite(const Atom& a, int iAsym, const std::array<float, 3>& p, bool wrap, const SiteMetric& metric);

// Finds the duplicates of a position among the atoms added to it, through a
// grid over the fractional coordinates instead of a scan of all atoms. It
// answers exactly as the scan with sameSite over the same atoms would.
class SiteIndex {
 public:
  SiteIndex(const CrystalModel& m, bool wrap);
  void add(const CrystalModel& m, int n);
  // True when an added image of input atom iAsym duplicates the position.
  bool hasDuplicate(const CrystalModel& m, int iAsym, const std::array<float, 3>& p) const;
  const SiteMetric& metric() const { return metric_; }

 private:
  static constexpr int kMaxCells = 64;  // grid cells per cell edge at most
  // A position's place along edge r in grid-cell units.
  double gridCoordinate(std::size_t r, float v) const;
  int wrapped(std::size_t r, int i) const;
  std::array<int, 3> cellOf(const std::array<float, 3>& p) const;
  static std::uint64_t key(int i, int j, int k);
  // The chain of a grid cell: its slot (last atom 0 while the cell is empty).
  struct Slot {
    std::uint64_t key = 0;
    int last = 0;
  };
  std::size_t slotIndex(std::uint64_t key) const;  // the key's slot, or the empty one where it would go
  Slot& addSlot(std::uint64_t key);
  bool wrap_;
  SiteMetric metric_;
  std::array<int, 3> cells_{};     // grid cells per edge when wrapped, each at least as wide as the tolerance
  std::array<double, 3> width_{};  // grid cell width, in fractions of the edge, when not wrapped
  // How far, in grid-cell units, a duplicate may lie along each edge: the
  // tolerance's reach with the same room for rounding that the cell widths
  // leave (at most one cell).
  std::array<double, 3> reachCells_{};
  // The grid's cells as chains through the atom numbers: the last atom added
  // to each cell, found by open addressing on the cell's key, and for each
  // atom the one added to its cell before it (0 ends a chain). No list is
  // allocated per cell.
  std::vector<Slot> slots_;
  std::size_t usedSlots_ = 0;
  std::vector<int> before_;
};

}  // namespace lyrd::checker
