// The report's listings of the symmetry operations and the unit cell: the
// operations (PrintS), the cell corners (PrintC), the atoms by fractional
// coordinates (Print2) and by orthogonal ones (Print3). Each writes into the
// report as the calling stage left it, except PrintC, which opens and closes
// it itself.
#pragma once
#include "checker/check_run.h"

namespace lyrd::checker {

// The ms equivalent positions, numbered.
void PrintS(CheckRun& run, int ms);
// The eight cell corners in orthogonal coordinates.
void PrintC(CheckRun& run);
// Atoms 1 to NATM: label, number, fractional x, y, z, input atom, copy,
// lattice translation, bonding class and occupancy.
void Print2(CheckRun& run, int NATM);
// Atoms 1 to NATM: label, number, orthogonal X, Y, Z, distance from the cell
// centre, input atom, representative flag, copy and lattice translation.
void Print3(CheckRun& run, int NATM);

}  // namespace lyrd::checker
