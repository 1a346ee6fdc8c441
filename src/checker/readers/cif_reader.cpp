#include "checker/readers/cif_reader.h"

namespace lyrd {

void RdCIF(CheckRun& /*run*/, std::string_view /*Record*/, InputLines& /*input*/, CifReaderState& /*state*/) {}

std::vector<std::string> Decompose(std::string_view /*text*/) { return {}; }

void finishCif(CheckRun& /*run*/, CifReaderState& /*state*/) {}

}  // namespace lyrd
