// Molecules: atoms joined by "B" bonds, grown from the representatives.
#pragma once
#include "checker/check_run.h"

namespace lyrd {

void StoMol(CheckRun& run);

}  // namespace lyrd
