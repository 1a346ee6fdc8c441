#include "checker/readers/jct_reader.h"

namespace lyrd {

void RdJCT(CheckRun& /*run*/, std::string_view /*Record*/) {}

}  // namespace lyrd
