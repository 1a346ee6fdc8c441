// GO scans each database file in blocks of 4 MB cut at entry boundaries, on
// up to 8 threads: each entry is tested from the records its questions look
// at (common name, formula, space group), and only the entries the plain
// search would show anything for (the hits, and the entries whose decoding or
// test reports something) are decoded in full, tested and formatted, still on
// the scanning threads, into a recording of what they show (List1 and the
// other lists, Text3, the file's bytes, the file to open). The window's
// thread asks the platform for the date and time texts of a block's
// recordings in file order, two writer threads create and write the block's
// files (each file name always on the same thread, so a number met twice is
// written in file order), and the window's thread replays the recordings in
// file order, each once its files are written, while the scanning threads go
// on with the next block. An entry whose text holds a NUL byte (the
// recordings mark the date and time texts with them) is treated on the
// window's thread as the plain search does.
//
// The scan's block size and number of threads are the SearchSettings the
// program was made with; fast_search_test holds this search to the plain one:
// the same transcript and the same files byte for byte.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "query/search/hit_treatment.h"
#include "query/kavro_run.h"
#include "query/search/database_scan.h"
#include "query/search/query_criteria.h"

namespace lyrd::query {

class EntryRecording;
class EntryRecorder;
class RecordedFileWriter;

class FastSearch {
 public:
  // Treats on the window's thread, as the plain search does, an entry the
  // scanning threads could not record (its text whole, and whether it is
  // tested).
  using TreatHere = std::function<void(std::string_view text, bool tested)>;

  FastSearch(KavroRun& run, const QueryCriteria& criteria, const HitSettings& hit, const SearchSettings& search);
  ~FastSearch();
  FastSearch(const FastSearch&) = delete;
  FastSearch& operator=(const FastSearch&) = delete;

  // Searches the open database file of the run to its end.
  void searchFile(const TreatHere& treatHere);

 private:
  // The entries of one block: replayed here, or written by the writers'
  // threads and then replayed.
  void treatBlock(std::vector<FullEntry>& entries, const TreatHere& treatHere);
  void writeAndReplay(std::vector<FullEntry>& entries);
  // The date and time texts of a recording, asked for on this thread in the
  // order the plain search asks for them.
  void askStamps(EntryRecording& r);
  // Shows one recording as the plain search would have shown the entry.
  // With `filesWritten` a writer has created and written its files and
  // noted what failed; otherwise they are written here.
  void replay(EntryRecording& r, bool filesWritten);

  KavroRun& run_;
  const QueryCriteria& criteria_;
  const HitSettings& hit_;
  const SearchSettings& search_;
  const DecodingTables tables_;
  std::vector<std::unique_ptr<EntryRecorder>> recorders_;
  std::vector<std::unique_ptr<RecordedFileWriter>> writers_;
  std::vector<std::size_t> owner_;  // the writer of each entry of a block
  std::string bytes_, unmarked_;
};

}  // namespace lyrd::query
