#include "checker/contacts/distance_report.h"

namespace lyrd {

void OutP(CheckRun& /*run*/) {}

}  // namespace lyrd
