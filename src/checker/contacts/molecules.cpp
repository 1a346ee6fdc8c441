#include "checker/contacts/molecules.h"

namespace lyrd {

void StoMol(CheckRun& /*run*/) {}

}  // namespace lyrd
