// A whole CIF as the checker reads a clicked file: as it stands (a CIF from
// elsewhere goes to the reader built on gemmi's parser, with RdCIF behind it
// for files gemmi cannot parse), and behind the two first lines of the query
// program's own layout, so that RdCIF reads the same bytes line by line.
#include "checker_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(lyrd::fuzz::bytesOf(data, size));
  lyrd::fuzz::readCheckerFile("fuzz.cif", text);
  lyrd::fuzz::readCheckerFile("fuzz.cif", "data_CR000001.cif\n_journal_coden                FUZZ\n" + text);
  return 0;
}
