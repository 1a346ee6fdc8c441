// The displacement stage of a run: the Cartesian U of every input atom the
// file gives parameters for, the checks of each atom and the rigid-bond test
// of every bond between two atoms heavier than hydrogen, written as the
// report's displacement section and kept as the run's DisplacementOutcome.
// It runs after the contact stages, whose neighbour rows and bond codes it
// reads.
#pragma once
#include <string>
#include <vector>

#include "checker/structure/displacement.h"

namespace lyrd::checker {

class CheckRun;  // kept out: the run's outcome, which holds these types, may travel with the run

struct AdpAtomOutcome {
  int atom = 0;  // input atom number
  std::string label;
  bool anisotropic = false;
  double ueq = 0;
  Vector3d eigenvalues{};      // ascending, Å²
  double elongation = 0;   // largest over smallest eigenvalue (0: not positive definite)
  double given = 0;        // the file's U iso or equiv (a B given as B / 8 pi^2), when it gives one
  bool hasGiven = false;
  double neighbourMean = 0;  // mean Ueq of the bonded non-H neighbours (0: none)
  std::vector<AdpFinding> findings;
};

struct AdpBondOutcome {
  int atomA = 0, atomB = 0;  // atoms of the list: A an input atom, B the image bonded to it
  std::string a, b;           // their labels
  double distance = 0;
  double delta = 0;  // |z_AB - z_BA|, Å²
  double limit = 0;  // rigidBondLimit of the two elements
  bool flagged = false;
};

struct DisplacementOutcome {
  bool given = false;  // the file gave parameters for at least one atom
  std::vector<AdpAtomOutcome> atoms;
  std::vector<AdpBondOutcome> bonds;  // in the order of the input atoms and their neighbour rows
  std::vector<std::string> withoutSite;  // labels of anisotropic rows that name no site
  // Findings of the atoms and flagged bonds together.
  int findingCount() const;
  bool anyAtomWith(AdpFinding f) const;
  bool anyFlaggedBond() const;
};

// The bond codes that make two atoms bonded neighbours here: 'B' for the
// rigid-bond test (a bond of the bonding classes), 'B', 'C' and 'M' for the
// neighbours' Ueq.
void checkDisplacements(CheckRun& run, DisplacementOutcome& outcome);

// The displacement section of the report, appended after every other section.
void writeDisplacementSection(CheckRun& run, const DisplacementOutcome& outcome);

}  // namespace lyrd::checker
