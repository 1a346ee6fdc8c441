// One equivalent position text through XYZtoMV. A position that reads must
// give finite matrix and translation entries.
#include <cmath>
#include <cstdlib>

#include "checker/structure/symmetry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::checker::SymMatrix mat{};
  lyrd::checker::SymVector vec{};
  std::string problem;
  if (lyrd::checker::XYZtoMV(lyrd::fuzz::bytesOf(data, size), mat, vec, problem)) {
    for (const auto& row : mat)
      for (float v : row)
        if (!std::isfinite(v)) std::abort();
    for (float v : vec)
      if (!std::isfinite(v)) std::abort();
  }
  return 0;
}
