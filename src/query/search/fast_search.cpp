#include "query/search/fast_search.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "query/entry_decoder.h"
#include "query/kavro_window.h"
#include "query/structure_entry.h"

namespace lyrd::query {

// The outputs and steps of one entry's full treatment, made on a scanning
// thread and replayed on the window's thread in file order. The date and
// time texts are asked for in the replay, in the order the treatment asked
// for them: the recorded lines hold a mark in their place.
class EntryRecording : public PreparedEntry {
 public:
  enum class Kind : std::uint8_t { List1, Warning, List2, List3, File, Date, Time, Close, Report, Open, Written };
  struct Event {
    Kind kind;
    bool marked;  // holds date or time marks
    std::size_t begin, size;  // the event's text in `texts`; File: the line and its CR LF
  };
  std::string_view text(const Event& e) const { return std::string_view(texts).substr(e.begin, e.size); }

  std::vector<Event> events;
  std::string texts;  // the texts of all events, one after the other
  int dates = 0, times = 0;
  // The date and time texts, asked for on the window's thread.
  std::vector<std::string> dateTexts, timeTexts;
  // When another thread wrote the files: the Open event whose file could not
  // be opened (events.size() when none), why, and whether a write failed.
  std::size_t openFailedAt = 0;
  std::string openError;
  bool writeFailed = false;
};

namespace {

// The mark of the `n`th date ('D') or time ('T') text of an entry.
std::string stampMark(char kind, int n) {
  std::string m(1, '\0');
  m += kind;
  m += std::to_string(n);
  m += '\0';
  return m;
}

// Replaces the marks in `text` by `dates` and `times` (appended to `out`);
// false when a NUL byte of `text` starts no mark of the entry's own. Without
// `out`, only checks.
bool replaceMarks(std::string_view text, const std::vector<std::string>* dates, const std::vector<std::string>* times,
                  int dateCount, int timeCount, std::string* out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t at = text.find('\0', pos);
    if (at == std::string_view::npos) at = text.size();
    if (out) out->append(text.substr(pos, at - pos));
    if (at == text.size()) break;
    std::size_t close = text.find('\0', at + 1);
    if (close == std::string_view::npos || close < at + 3) return false;
    const char kind = text[at + 1];
    int n = 0;
    for (std::size_t i = at + 2; i < close; ++i) {
      if (text[i] < '0' || text[i] > '9' || n > 100000) return false;
      n = n * 10 + (text[i] - '0');
    }
    if (kind == 'D' && n < dateCount) {
      if (out) out->append((*dates)[static_cast<std::size_t>(n)]);
    } else if (kind == 'T' && n < timeCount) {
      if (out) out->append((*times)[static_cast<std::size_t>(n)]);
    } else {
      return false;
    }
    pos = close + 1;
  }
  return true;
}

}  // namespace

// A scanning thread's own entry, matcher and sink, recording the full
// treatment of the entries it is handed.
class EntryRecorder : public QuerySink, public HitSteps {
 public:
  EntryRecorder(const QueryCriteria& criteria, const DecodingTables& tables, const HitSettings& settings)
      : tables_(tables), settings_(settings), entry_(std::make_unique<StructureEntry>()), matcher_(criteria, *this) {}

  // The recording of the entry `text`, or null when the window's thread
  // must treat it itself: its text holds NUL bytes, which the marks of the
  // date and time texts use, or its outputs hold NUL bytes that are no
  // marks, or it writes file lines before it opens its own file.
  std::unique_ptr<PreparedEntry> prepare(std::string_view text, bool tested) {
    if (text.find('\0') != std::string_view::npos) return nullptr;
    rec_ = std::make_unique<EntryRecording>();
    entry_->clear();
    matcher_.clearFormula();
    forEachRecordLine(
        text, [&](std::string_view line) { StoreMF(*entry_, line, tables_, *this); },
        [&](const std::string& note) { questionLine(note); });
    if (tested) testAndWriteEntry(*entry_, matcher_, settings_, *this, *this);
    bool opened = false;
    for (const EntryRecording::Event& e : rec_->events) {
      if (e.marked && !replaceMarks(rec_->text(e), nullptr, nullptr, rec_->dates, rec_->times, nullptr))
        return nullptr;
      // A file line before the entry's own file would go to the file of the
      // hit before: left to the window's thread.
      if (e.kind == EntryRecording::Kind::Open) opened = true;
      if (e.kind == EntryRecording::Kind::File && !opened) return nullptr;
    }
    return std::move(rec_);
  }

  void fileLine(std::string_view line) override { add(EntryRecording::Kind::File, line, "\r\n"); }
  void listLine(std::string_view line) override { add(EntryRecording::Kind::List1, line); }
  void error(std::string_view text) override {
    add(EntryRecording::Kind::List1, "SbErr at ACSS= ", text, " ", entry_->accessionNumber);
  }
  void warning(std::string_view text) override { add(EntryRecording::Kind::Warning, text); }
  void traceLine(std::string_view line) override { add(EntryRecording::Kind::List2, line); }
  void questionLine(std::string_view line) override { add(EntryRecording::Kind::List3, line); }
  std::string dateText() override {
    add(EntryRecording::Kind::Date);
    return stampMark('D', rec_->dates++);
  }
  std::string timeText() override {
    add(EntryRecording::Kind::Time);
    return stampMark('T', rec_->times++);
  }

  void closeOutput() override { add(EntryRecording::Kind::Close); }
  void report(const std::string& message) override { add(EntryRecording::Kind::Report, message); }
  bool openOutput(const std::string& path) override {
    add(EntryRecording::Kind::Open, path);
    return true;
  }
  void written() override { add(EntryRecording::Kind::Written); }

 private:
  // An event whose text is `parts` joined.
  template <class... Parts>
  void add(EntryRecording::Kind kind, const Parts&... parts) {
    std::string& texts = rec_->texts;
    const std::size_t begin = texts.size();
    (texts.append(std::string_view(parts)), ...);
    std::string_view text = std::string_view(texts).substr(begin);
    const bool marked = (rec_->dates > 0 || rec_->times > 0) && text.find('\0') != std::string_view::npos;
    rec_->events.push_back({kind, marked, begin, texts.size() - begin});
  }

  const DecodingTables& tables_;
  const HitSettings& settings_;
  std::unique_ptr<StructureEntry> entry_;
  EntryMatcher matcher_;
  std::unique_ptr<EntryRecording> rec_;
};

// Creates and writes the files of the recorded entries, in their order, on a
// thread of its own, noting in each recording what failed. The date and time
// texts have been asked for already.
class RecordedFileWriter {
 public:
  ~RecordedFileWriter() { files_.closeAll(); }

  void write(EntryRecording& r) {
    r.openFailedAt = r.events.size();
    bytes_.clear();
    for (std::size_t i = 0; i < r.events.size(); ++i) {
      const EntryRecording::Event& e = r.events[i];
      switch (e.kind) {
        case EntryRecording::Kind::File:
          if (handle_ == 0) break;
          if (e.marked)
            replaceMarks(r.text(e), &r.dateTexts, &r.timeTexts, r.dates, r.times, &bytes_);
          else
            bytes_ += r.text(e);
          break;
        case EntryRecording::Kind::Close: close(); break;
        case EntryRecording::Kind::Open: {
          handle_ = files_.open(r.text(e), OpenMode::Write, r.openError);
          if (handle_ == 0) {
            r.openFailedAt = i;
            return;
          }
          break;
        }
        default: break;
      }
    }
    if (handle_ != 0 && !bytes_.empty() && !files_.writeBytes(handle_, bytes_)) r.writeFailed = true;
    bytes_.clear();
  }

  void close() {
    if (handle_ != 0) files_.close(handle_);
    handle_ = 0;
  }

 private:
  TextFiles files_;
  int handle_ = 0;
  std::string bytes_;
};

namespace {

// Creating a file holds the folder's lock for a part of the time only: two
// threads create the files faster than one (more gain nothing).
constexpr std::size_t kWriters = 2;
constexpr std::size_t kNoWriter = ~std::size_t{0};

}  // namespace

FastSearch::FastSearch(KavroRun& run, const QueryCriteria& criteria, const HitSettings& hit,
                       const SearchSettings& search)
    : run_(run), criteria_(criteria), hit_(hit), search_(search),
      tables_{&run.tables.journals, run.tables.positionsIfLoaded()} {
  for (int i = 0; i < search_.threads; ++i)
    recorders_.push_back(std::make_unique<EntryRecorder>(criteria_, tables_, hit_));
  for (std::size_t i = 0; i < kWriters; ++i) writers_.push_back(std::make_unique<RecordedFileWriter>());
}

FastSearch::~FastSearch() = default;

// The scan tests the entries on several threads and hands back, in file
// order, those the plain search would show anything for; the threads have
// treated each in full already, recording what it shows, and the recording
// is replayed here as the plain search would have shown it.
void FastSearch::searchFile(const TreatHere& treatHere) {
  scanDatabase(
      run_.files, run_.database(), criteria_, tables_, search_,
      [&](std::vector<FullEntry>& entries) { treatBlock(entries, treatHere); },
      [&](std::size_t worker, std::string_view text, bool tested) {
        return recorders_[worker]->prepare(text, tested);
      });
}

void FastSearch::treatBlock(std::vector<FullEntry>& entries, const TreatHere& treatHere) {
  bool allPrepared = run_.state.IOut == 1;
  for (const FullEntry& e : entries) allPrepared = allPrepared && e.prepared != nullptr;
  if (allPrepared) {
    writeAndReplay(entries);
    return;
  }
  for (FullEntry& e : entries) {
    if (e.prepared) {
      EntryRecording& r = static_cast<EntryRecording&>(*e.prepared);
      askStamps(r);
      replay(r, false);
    } else {
      treatHere(e.text, e.tested);
    }
  }
}

// The files of the block are created and written by the writers' threads,
// entry by entry ahead of the replay here, which waits for each entry's
// files before it shows the entry. The date and time texts are asked for
// here first, in the order the plain search asks.
void FastSearch::writeAndReplay(std::vector<FullEntry>& entries) {
  for (FullEntry& e : entries) askStamps(static_cast<EntryRecording&>(*e.prepared));
  // The file the window's thread has open is complete: the writers' first
  // entries close theirs.
  run_.closeOutput();
  // Each file name goes to one writer, by a hash of the name: the files of
  // one name are written in file order by the same thread.
  owner_.assign(entries.size(), kNoWriter);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryRecording& r = static_cast<const EntryRecording&>(*entries[i].prepared);
    for (const EntryRecording::Event& ev : r.events)
      if (ev.kind == EntryRecording::Kind::Open) {
        owner_[i] = std::hash<std::string_view>{}(r.text(ev)) % writers_.size();
        break;
      }
  }
  std::vector<std::atomic<std::size_t>> done(writers_.size());
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < writers_.size(); ++w)
    pool.emplace_back([&, w] {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (owner_[i] != w) continue;
        writers_[w]->write(static_cast<EntryRecording&>(*entries[i].prepared));
        done[w].store(i + 1, std::memory_order_release);
        done[w].notify_one();
      }
      writers_[w]->close();
    });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (owner_[i] != kNoWriter) {
      std::atomic<std::size_t>& d = done[owner_[i]];
      for (std::size_t n = d.load(std::memory_order_acquire); n <= i; n = d.load(std::memory_order_acquire))
        d.wait(n, std::memory_order_acquire);
    }
    replay(static_cast<EntryRecording&>(*entries[i].prepared), true);
  }
  for (std::thread& t : pool) t.join();
}

void FastSearch::askStamps(EntryRecording& r) {
  for (const EntryRecording::Event& ev : r.events) {
    if (ev.kind == EntryRecording::Kind::Date) r.dateTexts.push_back(run_.platform.dateText());
    if (ev.kind == EntryRecording::Kind::Time) r.timeTexts.push_back(run_.platform.timeText());
  }
}

void FastSearch::replay(EntryRecording& r, bool filesWritten) {
  Form& f = run_.form;
  bytes_.clear();
  auto flush = [&] {
    run_.writeBytes(bytes_);
    bytes_.clear();
  };
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const EntryRecording::Event& e = r.events[i];
    std::string_view text = r.text(e);
    if (e.marked) {
      unmarked_.clear();
      replaceMarks(text, &r.dateTexts, &r.timeTexts, r.dates, r.times, &unmarked_);
      text = unmarked_;
    }
    switch (e.kind) {
      case EntryRecording::Kind::List1: f.listAdd(kavro::kListing, text); break;
      case EntryRecording::Kind::Warning:
        f.show(kavro::kWarnings);
        f.setText(kavro::kWarnings, text);
        break;
      case EntryRecording::Kind::List2: f.listAdd(kavro::kTrace, text); break;
      case EntryRecording::Kind::List3: f.listAdd(kavro::kMessages, text); break;
      case EntryRecording::Kind::File:
        if (!filesWritten && run_.writing()) bytes_ += text;
        break;
      case EntryRecording::Kind::Date:
      case EntryRecording::Kind::Time: break;
      case EntryRecording::Kind::Close:
        if (filesWritten) break;
        flush();
        run_.closeOutput();
        break;
      case EntryRecording::Kind::Report: run_.reportInList3(std::string(text)); break;
      case EntryRecording::Kind::Open:
        run_.state.Flout = text;
        if (filesWritten) {
          run_.outputOpenedElsewhere();
          if (r.openFailedAt == i) {
            run_.reportUnopened(r.openError);
            return;
          }
        } else if (!run_.openOutput()) {
          return;
        }
        break;
      case EntryRecording::Kind::Written: run_.state.NFout = static_cast<std::int16_t>(run_.state.NFout + 1); break;
    }
  }
  if (filesWritten) {
    if (r.writeFailed) run_.outputFailed();
  } else {
    flush();
  }
}

}  // namespace lyrd::query
