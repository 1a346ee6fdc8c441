#include "checker/contacts/distance.h"

namespace lyrd {

void Distance(CheckRun& /*run*/) {}

}  // namespace lyrd
