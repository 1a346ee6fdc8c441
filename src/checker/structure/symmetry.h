// Symmetry operations: equivalent positions "x,y,z" turned into matrices and
// translations (XYZtoMV), their list in the report (PrintS), and the
// expansion of the input atoms to the unit cell by the operations and the
// lattice centring (SymOperation with its LaTyp passes). Also the site index
// that the expansion and the surroundings use to find duplicate atoms.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checker/check_run.h"

namespace lyrd {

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

// The list of the ms positions in the report.
void PrintS(CheckRun& run, int ms);
// Expands the input atoms to the unit cell; on return noAtom is its count.
void SymOperation(CheckRun& run);

// A centred coordinate brought back below 0.9999 and then above 0 (values
// from 0.9999 to 1 stay; the store drops them).
float TrmX(float xw);
inline float TrmY(float yw) { return TrmX(yw); }
inline float TrmZ(float zw) { return TrmX(zw); }

// Tolerance of the duplicate test, per coordinate.
inline constexpr float kSiteTolerance = 0.0002f;

// The duplicate test of one pair of atoms: equal labels and every coordinate
// within kSiteTolerance. With `wrap` the coordinates are compared modulo
// whole cell translations (the unit-cell passes); without it as they stand
// (the surroundings).
bool sameSite(const Atom& a, std::string_view labelEl, std::string_view labelNum, const std::array<float, 3>& p,
              bool wrap);

// Finds the duplicates of a position among the atoms added to it, through a
// grid over the fractional coordinates instead of a scan of all atoms. It
// answers exactly as the scan with sameSite over the same atoms would.
class SiteIndex {
 public:
  explicit SiteIndex(bool wrap) : wrap_(wrap) {}
  void add(const CrystalModel& m, int n);
  // True when an added atom duplicates the position with this label.
  bool hasDuplicate(const CrystalModel& m, std::string_view labelEl, std::string_view labelNum,
                    const std::array<float, 3>& p) const;

 private:
  static constexpr int kCells = 64;  // cells per cell edge; each far wider than the tolerance
  std::array<int, 3> cellOf(const std::array<float, 3>& p) const;
  static std::uint64_t key(int i, int j, int k);
  bool wrap_;
  std::unordered_map<std::uint64_t, std::vector<int16>> cells_;
};

}  // namespace lyrd
