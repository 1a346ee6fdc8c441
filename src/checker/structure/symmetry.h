// Symmetry operations: equivalent positions "x,y,z" turned into matrices and
// translations (XYZtoMV), their list in the report (PrintS), and the
// expansion of the input atoms to the unit cell by the operations and the
// lattice centring (SymOperation with its LaTyp passes).
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "checker/check_run.h"

namespace lyrd {

using SymMatrix = std::array<std::array<float, 3>, 3>;
using SymVector = std::array<float, 3>;

// Parses one position. False, with `problem` saying why, for a text that is
// not a readable position (an illegal character, other than two commas, a
// "." or ";" that ends the parse early, a number of more than one digit).
bool XYZtoMV(std::string_view SMW, SymMatrix& smwMat, SymVector& smwVec, std::string& problem);

// Builds symMat/symVec from equivPos[1..noEquivPos]; positions that cannot be
// read are reported (List2 and the error list) and left out.
void buildOperations(CheckRun& run);

void PrintS(CheckRun& run, int ms);
// Expands the input atoms to the unit cell; on return noAtom is its count.
void SymOperation(CheckRun& run);

}  // namespace lyrd
