// RdJCT: one record line of a record-line file (.jst, .txt) into the
// CrystalModel: names, formula, cell, densities, volume, space group, the
// equivalent-point cards and the atoms with their per-atom radii.
#pragma once
#include <string_view>

#include "checker/check_run.h"

namespace lyrd::checker {

void RdJCT(CheckRun& run, std::string_view Record);

}  // namespace lyrd::checker
