#include "query/search/database_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "query/structure_entry.h"
#include "shared/conventions/record_layout.h"

namespace lyrd::query {

namespace {

// The accession number the search starts from: no entry collected yet. A
// line carrying it does not end the entry before it.
constexpr std::string_view kNoEntry = "CR999999";

// Notes only that the decoding or the test reported something: such an
// entry goes to the full treatment, which reports it for real.
class NoticingSink : public QuerySink {
 public:
  void fileLine(std::string_view) override { reported = true; }
  void listLine(std::string_view) override { reported = true; }
  void error(std::string_view) override { reported = true; }
  void warning(std::string_view) override { reported = true; }
  void traceLine(std::string_view) override { reported = true; }
  void questionLine(std::string_view) override { reported = true; }
  std::string dateText() override { return {}; }
  std::string timeText() override { return {}; }
  bool reported = false;
};

std::string_view recordCode(std::string_view line) { return line.size() < 9 ? std::string_view{} : line.substr(8, 5); }

// The test of one entry from the records the questions look at, on a
// scratch entry of its own: one per thread.
class EntryTester {
 public:
  EntryTester(const QueryCriteria& criteria, const DecodingTables& tables)
      : criteria_(criteria), tables_(tables), matcher_(criteria, sink_), entry_(std::make_unique<StructureEntry>()) {}

  // Whether the plain search would show anything for the entry `text`: a
  // hit, or a report from its decoding or its test.
  bool needsFullTreatment(std::string_view text, bool tested) {
    StructureEntry& e = *entry_;
    for (std::string* s : {&e.accessionNumber, &e.commonName, &e.chemicalFormula, &e.spaceGroupSymbol,
                           &e.latticeSymbol, &e.spaceGroupKey, &e.cellA, &e.cellB, &e.cellC, &e.cellAlpha,
                           &e.cellBeta, &e.cellGamma, &e.cellComment})
      s->clear();
    e.spaceGroupNumber = 0;
    sink_.reported = false;
    const bool name = criteria_.name.NQN > 0;
    const bool formula = criteria_.formula.NQC > 0;
    const bool cell = criteria_.cell.NQL > 0;
    long atoms = 0, aniso = 0;
    auto take = [&](std::string_view line) {
      std::string_view code = recordCode(line);
      if (code.empty()) return;
      switch (code[0]) {
        case 'B':
          // Only the common name is tested; the other name records report nothing.
          if (name && code.size() == 5 && code.substr(0, 4) == "B021" && code[4] >= '1' && code[4] <= '4')
            StoreMF(e, line, tables_, sink_);
          break;
        case 'C':
          if (formula && code.size() == 5 && code.substr(0, 4) == "C011" && code[4] >= '1' && code[4] <= '3')
            StoreMF(e, line, tables_, sink_);
          break;
        case 'D':
          // The cell lengths and angles, which report nothing.
          if (cell && (code == record::CellLengths::code || code == record::CellAngles::code))
            StoreMF(e, line, tables_, sink_);
          break;
        case 'E':
          // Decoded whether asked or not: it may report a number out of
          // range or a short block of positions.
          if (code == "E0110") StoreMF(e, line, tables_, sink_);
          break;
        case 'G':
          // Atom and anisotropic records report only past their limits.
          if (line.size() >= 13 && line[12] == '1') ++atoms;
          else if (line.size() >= 13 && line[12] == '3') ++aniso;
          break;
        default: break;
      }
    };
    // A line without a number inside the entry is noted in the transcript.
    forEachRecordLine(text, take, [&](const std::string&) { sink_.reported = true; });
    if (sink_.reported || !tested || atoms > kMaxAtoms || aniso > kMaxAnisoAtoms) return true;
    EntryHits hits = firstHits(criteria_);
    matcher_.clearFormula();
    std::int16_t out = matcher_.test(e, hits);
    return out == 1 || sink_.reported;
  }

 private:
  const QueryCriteria& criteria_;
  const DecodingTables& tables_;
  NoticingSink sink_;
  EntryMatcher matcher_;
  std::unique_ptr<StructureEntry> entry_;
};

// The first line at or after `from` (and before `end`, which ends a line)
// that starts an entry of its own, or npos. A line starts an entry when the
// cutter starts a run with it and the run before is not of the "no entry
// yet" number.
std::size_t findEntryStart(std::string_view buf, std::size_t from, std::size_t end) {
  buf = buf.substr(0, end);
  std::size_t pos = from;
  const bool lineStart = pos == 0 || buf[pos - 1] == '\n' || (buf[pos - 1] == '\r' && buf[pos] != '\n');
  if (pos < end && !lineStart) pos = lineAt(buf, pos).next;
  EntryCutter cutter;
  std::string previous;
  bool have = false;
  while (pos < end) {
    const TextLine l = lineAt(buf, pos);
    if (cutter.take(l.text) == EntryCutter::Step::First) {
      if (have && previous != kNoEntry) return pos;
      previous.assign(cutter.accession());
      have = true;
    }
    pos = l.next;
  }
  return std::string_view::npos;
}

struct RangeResult {
  std::vector<FullEntry> full;
  std::size_t openStart = std::string_view::npos;  // the last range's unfinished entry
};

// One scanning thread's share of a block: its tester, its number for the
// prepare step and what it found.
struct RangeScan {
  EntryTester& tester;
  std::size_t worker;
  const PrepareHandler& prepare;
  RangeResult& result;

  void handOver(std::string_view buf, std::size_t begin, std::size_t end, bool tested) {
    if (!tester.needsFullTreatment(buf.substr(begin, end - begin), tested)) return;
    std::unique_ptr<PreparedEntry> prepared;
    if (prepare) prepared = prepare(worker, buf.substr(begin, end - begin), tested);
    result.full.push_back({buf.substr(begin, end - begin), tested, std::move(prepared)});
  }
};

// Cuts [begin, end) into entries, as the plain search collects them, and
// tests each. `begin` starts an entry. The range's last entry ends with it
// unless `open` (the last range of a block, more of the file to come).
void scanRange(RangeScan scan, std::string_view buf, std::size_t begin, std::size_t end, bool open, bool eof) {
  const std::string_view range = buf.substr(0, end);
  EntryCutter cutter;
  std::string previous;
  std::size_t start = begin;
  bool any = false;
  for (std::size_t pos = begin; pos < end;) {
    const TextLine l = lineAt(range, pos);
    if (cutter.take(l.text) == EntryCutter::Step::First) {
      if (!any) {
        any = true;
      } else if (previous != kNoEntry) {
        scan.handOver(buf, start, pos, true);
        start = pos;
      }
      previous.assign(cutter.accession());
    }
    pos = l.next;
  }
  if (!any) {
    if (open) scan.result.openStart = end;
    return;
  }
  if (open) {
    scan.result.openStart = start;
    return;
  }
  // At the end of the file the entry is tested unless no number was taken.
  scan.handOver(buf, start, end, !eof || previous != kNoEntry);
}

// A block of the file and the entries of it still to be handed over.
struct Block {
  std::vector<char> data;
  std::size_t len = 0;
  std::vector<RangeResult> results;

  // The entries' texts lie in `data`, which stays in place until the
  // handler has had them.
  void handOver(const FullEntriesHandler& handler, std::vector<FullEntry>& entries) {
    entries.clear();
    for (RangeResult& r : results)
      for (FullEntry& f : r.full) entries.push_back(std::move(f));
    results.clear();
    if (!entries.empty()) handler(entries);
    entries.clear();
  }
};

}  // namespace

int defaultSearchThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n, 1u, 8u));
}

void scanDatabase(TextFiles& files, int handle, const QueryCriteria& criteria, const DecodingTables& tables,
                  const SearchSettings& settings, const FullEntriesHandler& handler, const PrepareHandler& prepare) {
  const std::size_t workers = static_cast<std::size_t>(std::max(settings.threads, 1));
  std::vector<std::unique_ptr<EntryTester>> testers;
  for (std::size_t i = 0; i < workers; ++i) testers.push_back(std::make_unique<EntryTester>(criteria, tables));

  // Two blocks: the threads scan one while this thread hands over the
  // entries found in the other.
  Block current, previous;
  current.data.resize(std::max<std::size_t>(settings.blockBytes, 1));
  bool eof = false;
  std::vector<std::size_t> cuts;
  std::vector<FullEntry> entries;
  for (;;) {
    while (!eof && current.len < current.data.size()) {
      std::size_t got = files.readBytes(handle, current.data.data() + current.len, current.data.size() - current.len);
      if (got == 0) eof = true;
      current.len += got;
    }
    std::string_view buf(current.data.data(), current.len);
    const std::size_t whole = eof ? current.len : wholeLinesLength(buf);
    if (whole == 0 && !eof) {
      current.data.resize(current.data.size() * 2);
      continue;
    }

    // Ranges of whole entries, one per thread.
    cuts.assign(1, 0);
    for (std::size_t i = 1; i < workers; ++i) {
      std::size_t from = std::max(whole / workers * i, cuts.back() + 1);
      if (from >= whole) break;
      std::size_t at = findEntryStart(buf, from, whole);
      if (at == std::string_view::npos) break;
      cuts.push_back(at);
    }
    cuts.push_back(whole);
    const std::size_t ranges = cuts.size() - 1;
    current.results.clear();
    current.results.resize(ranges);
    {
      std::vector<std::thread> pool;
      for (std::size_t r = 0; r < ranges; ++r)
        pool.emplace_back([&, r] {
          scanRange({*testers[r], r, prepare, current.results[r]}, buf, cuts[r], cuts[r + 1], !eof && r + 1 == ranges,
                    eof);
        });
      previous.handOver(handler, entries);
      for (std::thread& t : pool) t.join();
    }
    if (eof) {
      current.handOver(handler, entries);
      break;
    }

    const std::size_t keep = current.results.back().openStart;
    if (keep == 0) {
      // One entry fills the block (nothing was found in it): read on with a
      // larger one.
      current.results.clear();
      current.data.resize(current.data.size() * 2);
      continue;
    }
    // The unfinished entry starts the next block; this one waits to be
    // handed over.
    previous.data.resize(std::max(previous.data.size(), current.data.size()));
    std::memcpy(previous.data.data(), current.data.data() + keep, current.len - keep);
    previous.len = current.len - keep;
    std::swap(previous, current);
  }
}

}  // namespace lyrd::query
