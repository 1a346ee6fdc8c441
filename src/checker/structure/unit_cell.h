// The unit cell and its surroundings: AllStr expands the input atoms,
// has the formula and density checked, adds the atoms of the neighbouring
// cells within the search range, and gives every atom orthogonal
// coordinates. The listings it writes by output mode are in
// report/cell_listings.h.
#pragma once
#include "checker/check_run.h"

namespace lyrd::checker {

// The whole stage: expansion, formula and density checks, the question
// before a large cell's surroundings, surroundings, orthogonal coordinates
// and distances from the centre. Leaves the report open for appending.
void AllStr(CheckRun& run);
// Orthogonal coordinates of one point (a*x, b*y, c*z) into atom k.
void ChAxis(CheckRun& run, float xt, float yt, float zt, int k);
// The eight cell corners in orthogonal coordinates, with their labels.
void CelRange(CheckRun& run);
// The cell centre in orthogonal coordinates; its report line in the maximum mode.
void CentGrav(CheckRun& run);
// Decides the search range dmax (5, or 5.5 when an element of the cell has
// rme of 1.7 or more or rng of 2.0 or more; it replaces the text box's value),
// and adds the image of every cell atom under each lattice translation that
// falls within dmax of the cell, unless it duplicates one already stored.
void ExtCell(CheckRun& run);

}  // namespace lyrd::checker
