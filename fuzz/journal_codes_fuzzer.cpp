// A whole Code-N.txt through JournalCodeTable::parse, then the codes of the
// first rows and of the last row looked up again.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::JournalCodeTable table;
  table.parse(lyrd::fuzz::linesOf(lyrd::fuzz::bytesOf(data, size)));
  for (std::size_t i = 0; i < table.rows.size() && i < 8; ++i) (void)table.find(table.rows[i].DatabaseJournalCode);
  if (!table.rows.empty()) (void)table.find(table.rows.back().DatabaseJournalCode);
  (void)table.find("ACTA C");
  return 0;
}
