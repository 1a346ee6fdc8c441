// What the four readers share in reading displacement parameters: the
// isotropic value of an atom, the anisotropic rows (tied to an atom, or
// matched to the sites by label once the file is read) and the end of the
// file, where the rows are matched and what has no site is noted.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "checker/check_run.h"

namespace lyrd::checker {

// A value as a file writes it, with its uncertainty in parentheses or not:
// the number and its digits after the point; none for "?", "." or no number.
struct DisplacementNumber {
  bool present = false;
  double value = 0;
  int decimals = -1;
};
DisplacementNumber displacementNumber(std::string_view text);

// The isotropic (or equivalent) value of input atom n.
void setIsotropic(CrystalModel& m, int n, IsoForm form, std::string_view text);

// An anisotropic row for input atom n (n > 0) or, with n = 0, for the site
// labelled `label`, matched when the file is read. The six texts in the order
// 11, 22, 33, 12, 13, 23; a missing value reads as 0.
void addAnisoRow(CrystalModel& m, int n, std::string label, AnisoForm form, const std::array<std::string, 6>& values);

// The form of a record line's anisotropic type (column 19): 1 U, 2 B, 3 beta
// with the cross terms twice, 4 beta with them once; None for any other.
AnisoForm recordAnisoForm(char type);

// Matches the rows kept to the input atoms: a label is the atom's label
// exactly, else with its blanks left out (the STD report pads the element of
// a one-letter symbol: "C 1"); rows of no site are noted by label. A second
// row for one atom replaces the first.
void finishDisplacements(CrystalModel& m);

}  // namespace lyrd::checker
