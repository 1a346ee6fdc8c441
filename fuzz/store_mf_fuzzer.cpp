// The record lines of one database entry through StoreMF, one line after the
// other into one StructureEntry, with the shipped Code-N.txt and SPGR.txt.
#include "fuzz_support.h"
#include "query/entry_decoder.h"
#include "query/structure_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lyrd;
  using namespace lyrd::query;
  static StructureEntry entry;
  static fuzz::NullQuerySink sink;
  const DecodingTables tables{&fuzz::shippedJournals(), &fuzz::shippedPositions()};
  entry.clear();
  for (const std::string& line : fuzz::linesOf(fuzz::bytesOf(data, size))) StoreMF(entry, line, tables, sink);
  return 0;
}
