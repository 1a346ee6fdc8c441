// A space-group question (the first line) through GO's space-group step over
// the shipped hmskr.txt, then the hit test against each further line taken as
// an entry's symbol.
#include "fuzz_support.h"
#include "query/search/space_group_question.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lyrd;
  using namespace lyrd::query;
  fuzz::NullQuerySink sink;
  const std::vector<std::string> lines = fuzz::linesOf(fuzz::bytesOf(data, size));
  if (lines.empty()) return 0;
  SpaceGroupQuestion q = analyseSpaceGroupQuestion(lines[0], fuzz::shippedSpaceGroups(), sink);
  for (std::size_t i = 1; i < lines.size(); ++i) (void)spaceGroupHit(q, lines[i]);
  return 0;
}
