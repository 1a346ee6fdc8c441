// The fast scan of one database file for GO: the file is read in large
// blocks, cut into entries at the accession-number changes, and every entry
// is tested on several threads from the records the questions look at only.
// The entries that the plain entry-by-entry search would make show anything
// (the hits, and those whose decoding or test reports something) are handed
// back in file order, to be decoded and treated exactly as that search does.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "query/entry_decoder.h"
#include "query/search/query_criteria.h"
#include "query/search/search_settings.h"
#include "shared/database/database_entries.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::query {

// The record lines of the entry `text` one after the other, as the plain
// search takes them from TextFiles::readLine (CR, LF and CR LF ends; a last
// line without a line break counts), cut by the EntryCutter's rule: comment
// lines and lines without a number are left out, and `note` is given the
// transcript's note on each line without a number that stood inside a run,
// just before the line after it.
template <class F, class N>
void forEachRecordLine(std::string_view text, F&& f, N&& note) {
  EntryCutter cutter;
  for (std::size_t pos = 0; pos < text.size();) {
    const TextLine line = lineAt(text, pos);
    pos = line.next;
    const EntryCutter::Step step = cutter.take(line.text);
    if (step == EntryCutter::Step::Skip) continue;
    for (const SkippedLine& skipped : cutter.skipped()) note(skippedLineNote(cutter.accession(), skipped));
    f(line.text);
  }
}

// What a scanning thread makes of an entry that must be treated in full,
// ahead of its turn: the caller's own type (a recording of the entry's
// outputs, say).
class PreparedEntry {
 public:
  virtual ~PreparedEntry() = default;
};

// One entry the caller must treat in full: its text (whole lines, comment
// lines among them) and whether the plain search tests it; an entry that is
// not tested (the file's last one when its number is the "no entry yet"
// number) is still decoded. `prepared` is what the prepare step returned
// for it (null when there is none, or when it declined).
struct FullEntry {
  std::string_view text;
  bool tested;
  std::unique_ptr<PreparedEntry> prepared;
};
// Runs on the calling thread for the entries to treat of one block, in file
// order (blocks in file order too).
using FullEntriesHandler = std::function<void(std::vector<FullEntry>& entries)>;
// Runs on scanning thread `worker` (0 to threads - 1; one call at a time on
// each) for every entry handed over, before the handler sees it.
using PrepareHandler =
    std::function<std::unique_ptr<PreparedEntry>(std::size_t worker, std::string_view text, bool tested)>;

// Scans the open file `handle` to its end. `handler` runs on the calling
// thread, block by block in file order, with every entry that is a hit or
// whose decoding of the tested records or whose test reports anything.
// Entries not handed over show nothing in the plain search either. With
// `prepare` the threads also prepare those entries, and the calling thread
// hands over the entries of one block while the threads scan the next.
// `settings.threads` below 1 scans on one thread.
void scanDatabase(TextFiles& files, int handle, const QueryCriteria& criteria, const DecodingTables& tables,
                  const SearchSettings& settings, const FullEntriesHandler& handler,
                  const PrepareHandler& prepare = {});

}  // namespace lyrd::query
