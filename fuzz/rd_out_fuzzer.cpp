// A whole STD report (.out) through RdOUT, as the checker reads a clicked file.
#include "checker_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::fuzz::readCheckerFile("fuzz.out", lyrd::fuzz::bytesOf(data, size));
  return 0;
}
