// What the batch modes show of a run's displacement outcome: the text of the
// table's "adp" column (the findings of the atoms and the flagged bonds, "-"
// when the file gives no displacement parameters) and the value of the JSON
// member "adp". The database summary counts the entries with each finding
// through DisplacementOutcome::anyAtomWith and anyFlaggedBond.
#pragma once
#include <string>

#include "checker/structure/displacement_check.h"

namespace lyrd::checker {

std::string adpFindingsText(const DisplacementOutcome& adp);
// {"atoms": [{"label", "ueq", "eigenvalues", "findings"}...], "bonds": [{"a", "b", "delta", "flagged"}...]}
std::string adpJson(const DisplacementOutcome& adp);

}  // namespace lyrd::checker
