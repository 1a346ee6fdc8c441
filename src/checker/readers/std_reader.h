// RdOUT: one line of an STD report (.out) into the CrystalModel: formula, Z,
// D(calc), space group, equivalent positions, cell constants and atoms.
#pragma once
#include <string_view>

#include "checker/check_run.h"

namespace lyrd::checker {

void RdOUT(CheckRun& run, std::string_view Record);

}  // namespace lyrd::checker
