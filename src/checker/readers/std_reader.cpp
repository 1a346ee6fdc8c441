#include "checker/readers/std_reader.h"

namespace lyrd {

void RdOUT(CheckRun& /*run*/, std::string_view /*Record*/) {}

}  // namespace lyrd
