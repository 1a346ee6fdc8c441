// Distances and bond checks: every atom's neighbours sorted by distance, the
// representative images, the contact codes and the short-bond and warning
// lists of the input atoms.
#pragma once
#include "checker/check_run.h"

namespace lyrd {

void Distance(CheckRun& run);

}  // namespace lyrd
