// A whole ATMDAT2.txt through ElementDataTable::parse, then every entry and
// every entry's symbol looked up.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::ElementDataTable table;
  table.parse(lyrd::fuzz::linesOf(lyrd::fuzz::bytesOf(data, size)));
  for (int n = 0; n <= table.size() + 1; ++n)
    if (const lyrd::ElementData* e = table.entry(n)) (void)table.number(e->elemSymbol);
  return 0;
}
