// A whole hmskr.txt through SpaceGroupTable::parse, then the symbols of the
// first rows and of the last row looked up again.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::SpaceGroupTable table;
  table.parse(lyrd::fuzz::linesOf(lyrd::fuzz::bytesOf(data, size)));
  for (std::size_t i = 0; i < table.rows.size() && i < 8; ++i) (void)table.find(table.rows[i].SpaceGroupSymbol);
  if (!table.rows.empty()) (void)table.find(table.rows.back().SpaceGroupSymbol);
  (void)table.find("P 1");
  return 0;
}
