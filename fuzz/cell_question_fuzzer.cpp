// A cell question (the first line) and its tolerance (the second) through
// GO's cell step, then each further line as an entry's six cell texts and
// space-group symbol against it; and the groups of entries that are probably
// the same structure among those lines.
#include "fuzz_support.h"
#include "query/search/cell_question.h"
#include "query/search/duplicates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lyrd;
  using namespace lyrd::query;
  fuzz::NullQuerySink sink;
  const std::vector<std::string> lines = fuzz::linesOf(fuzz::bytesOf(data, size));
  if (lines.size() < 2) return 0;
  const CellQuestion q = analyseCellQuestion(lines[0], lines[1], sink);
  std::vector<DuplicateEntry> entries;
  for (std::size_t i = 2; i < lines.size() && i < 64; ++i) {
    std::vector<std::string> w;
    std::size_t p = 0;
    while (w.size() < 7 && p < lines[i].size()) {
      const std::size_t e = std::min(lines[i].find(' ', p), lines[i].size());
      if (e > p) w.push_back(lines[i].substr(p, e - p));
      p = e + 1;
    }
    if (w.size() < 7) continue;
    const std::optional<CellConstants> cell = entryCell(w[0], w[1], w[2], w[3], w[4], w[5]);
    const std::optional<char> lattice = entryLattice(w[6]);
    if (!cell || !lattice) continue;
    const std::optional<ReducedLattice> reduced = reduceLattice(*cell, *lattice);
    if (!reduced) continue;
    if (q.refusal.empty() && q.NQL > 0) (void)compareLattices(q.reduced, q.forms, *reduced, q.tolerance);
    DuplicateEntry d;
    d.lattice = *reduced;
    d.elements = {static_cast<int>(i % 3)};
    entries.push_back(std::move(d));
  }
  (void)findDuplicates(entries, q.refusal.empty() ? q.tolerance : CellTolerance{});
  return 0;
}
