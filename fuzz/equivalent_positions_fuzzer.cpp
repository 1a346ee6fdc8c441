// A whole SPGR.txt through EquivalentPositionTable::loadLines, then the key of
// every key line looked up by the rule that formed it.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lyrd;
  EquivalentPositionTable table;
  table.loadLines(fuzz::linesOf(fuzz::bytesOf(data, size)));
  for (const std::string& line : table.lines()) {
    if (auto key = queryLineKey(line)) (void)table.find(*key, LookupRule::Query);
    if (auto key = checkerLineKey(line)) (void)table.find(*key, LookupRule::Checker);
  }
  return 0;
}
