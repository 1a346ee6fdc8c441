// A whole record-line file (.jst) through RdJCT, as the checker reads a clicked file.
#include "checker_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::fuzz::readCheckerFile("fuzz.jst", lyrd::fuzz::bytesOf(data, size));
  return 0;
}
