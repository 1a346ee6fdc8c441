// The unit cell and its surroundings: AllStr expands the input atoms,
// has the formula and density checked, adds the atoms of the neighbouring
// cells within the search range, and gives every atom orthogonal
// coordinates; with the report sections on the cell's atoms, corners,
// centre and orthogonal coordinates.
#pragma once
#include "checker/check_run.h"

namespace lyrd {

void AllStr(CheckRun& run);
// Orthogonal coordinates of one point (a*x, b*y, c*z) into atom k.
void ChAxis(CheckRun& run, float xt, float yt, float zt, int k);
void CelRange(CheckRun& run);
void CentGrav(CheckRun& run);
void ExtCell(CheckRun& run);
void PrintC(CheckRun& run);
void Print2(CheckRun& run, int NATM);
void Print3(CheckRun& run, int NATM);

}  // namespace lyrd
