// Molecules: atoms joined by 'B' bonds, each grown from the representative
// image of an input atom through the neighbour rows of the whole atom list,
// so a molecule across a cell edge or on a symmetry element is built whole.
// At most kMaxMolecules molecules of at most kMaxMoleculeAtoms atoms.
#pragma once
#include <string>

#include "checker/check_run.h"

namespace lyrd::checker {

// Builds m.molecules[1..nMol] with their atoms and formula texts; List2 gets
// "End of Molecule Building, NMol= " and the count. Needs Distance.
void StoMol(CheckRun& run);

// The formula text of element counts: each element present, in ascending
// element number, as its symbol and its count in plain digits (H6C2O1).
std::string moleculeFormula(const CheckRun& run, const Molecule& molecule);

}  // namespace lyrd::checker
