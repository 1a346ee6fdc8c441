// The report's coordinate, radii and neighbour sections (OutP).
#pragma once
#include "checker/check_run.h"

namespace lyrd {

void OutP(CheckRun& run);

}  // namespace lyrd
