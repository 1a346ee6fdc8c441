#include "query/kavro_session.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#include <system_error>

#include "query/entry_decoder.h"
#include "query/kavro_program.h"
#include "query/search/database_scan.h"
#include "query/search/query_criteria.h"
#include "query/structure_entry.h"
#include "query/writers/cif_writer.h"
#include "query/writers/entry_output.h"
#include "query/writers/value_format.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"

namespace lyrd {

// The query program's outputs, bound to its window and its open output file.
class KavroSession::Sink : public QuerySink {
 public:
  explicit Sink(KavroSession& s) : s_(s) {}
  void fileLine(std::string_view line) override {
    if (!writing()) return;
    if (!s_.p_.files_.writeLine(s_.outHandle_, line)) failed();
  }
  // Whether file lines go anywhere: output is on and a file is open.
  bool writing() const { return s_.p_.IOut == 1 && s_.outHandle_ != 0; }
  // Lines of the open output file, each ended by CR LF already.
  void fileBytes(std::string_view bytes) {
    if (writing() && !bytes.empty() && !s_.p_.files_.writeBytes(s_.outHandle_, bytes)) failed();
  }
  void listLine(std::string_view line) override { s_.p_.form_.listAdd("List1", line); }
  void error(std::string_view text) override {
    std::string line = "SbErr at ACSS= ";
    line += text;
    line += ' ';
    line += s_.entry_->accessionNumber;
    s_.p_.form_.listAdd("List1", line);
  }
  void warning(std::string_view text) override {
    s_.p_.form_.show("Text3");
    s_.p_.form_.setText("Text3", text);
  }
  void traceLine(std::string_view line) override { s_.p_.form_.listAdd("List2", line); }
  void questionLine(std::string_view line) override { s_.p_.form_.listAdd("List3", line); }
  std::string dateText() override { return s_.p_.platform_.dateText(); }
  std::string timeText() override { return s_.p_.platform_.timeText(); }

  bool writeFailed_ = false;

  // Reports, once a file, that the open output file is incomplete.
  void failed() {
    if (writeFailed_) return;
    writeFailed_ = true;
    s_.reportInList3("Cannot write to " + s_.p_.Flout + ": the file is incomplete");
  }

 private:
  KavroSession& s_;
};

namespace {

// Where the reference tables are looked for: the folder the program runs in.
std::string tableLocation() {
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string("the current folder") : here.string();
}

std::string refusalText(const std::string& accession) {
  return "Accession number '" + accession + "' cannot name an output file; nothing was written for it";
}

// The steps of the treatment of a hit besides what goes through its sink:
// done at once by the window's thread, recorded by a scanning thread.
class HitSteps {
 public:
  virtual ~HitSteps() = default;
  virtual void closeOutput() = 0;
  // A message in List3 and Text3.
  virtual void report(const std::string& message) = 0;
  // Flout = path, created or emptied; false (reported) when it cannot be.
  virtual bool openOutput(const std::string& path) = 0;
  // One more entry written (NFout).
  virtual void written() = 0;
};

// The settings of the search one entry's treatment reads.
struct HitSettings {
  const QueryCriteria& criteria;
  const EquivalentPositionTable* positions;
  const std::string& outputType;
  std::int16_t IOut;
  const std::string& workingFolder;
};

// Tests the decoded entry `e` and, when it meets every question asked,
// writes it to its own file.
void testAndWriteEntry(StructureEntry& e, EntryMatcher& matcher, const HitSettings& settings, QuerySink& sink,
                       HitSteps& steps) {
  EntryHits hits = firstHits(settings.criteria);
  if (matcher.test(e.accessionNumber, e.commonName, e.chemicalFormula, e.spaceGroupSymbol, hits) != 1) return;

  e.spaceGroupSymbol = trim(e.spaceGroupSymbol);
  lookUpEquivalentPositions(e, settings.positions, sink);
  steps.closeOutput();
  const std::string& type = settings.outputType;
  if (type != "STD" && type != "CIF") {
    steps.report("Error in Output Format");
    return;
  }
  if (settings.IOut == 1) {
    if (!isPlainFileName(e.accessionNumber)) {
      steps.report(refusalText(e.accessionNumber));
      return;
    }
    if (!steps.openOutput(settings.workingFolder + "\\" + e.accessionNumber + (type == "STD" ? ".out" : ".cif")))
      return;
  }
  if (type == "CIF") {
    // The search joins the uncertainties before it rewrites the formula (the
    // extraction does it the other way round); both report into List1.
    WSIGMA(e, sink);
    std::string FMW = e.chemicalFormula;
    FrmCS(FMW, sink);
    CIFOut(e, FMW, e.accessionNumber, sink);
  } else {
    writeDecodedEntry(e, EntryFormat::STD, e.accessionNumber, sink);
  }
  steps.written();
}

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
    forEachRecordLine(text, [&](std::string_view line) { StoreMF(*entry_, line, tables_, *this); });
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

}  // namespace

// The hit steps done at once, on the window's thread.
class KavroSession::Steps : public HitSteps {
 public:
  explicit Steps(KavroSession& s) : s_(s) {}
  void closeOutput() override { s_.closeOutput(); }
  void report(const std::string& message) override { s_.reportInList3(message); }
  bool openOutput(const std::string& path) override {
    s_.p_.Flout = path;
    return s_.openOutput();
  }
  void written() override { s_.p_.NFout = static_cast<std::int16_t>(s_.p_.NFout + 1); }

 private:
  KavroSession& s_;
};

KavroSession::KavroSession(KavroProgram& program)
    : p_(program), sink_(std::make_unique<Sink>(*this)), entry_(std::make_unique<StructureEntry>()) {}

KavroSession::~KavroSession() = default;

void KavroSession::loadPositions(bool force) {
  std::string error;
  switch (positions_.refresh("SPGR.txt", error, force)) {
    case EquivalentPositionTable::Refresh::Kept: break;
    case EquivalentPositionTable::Refresh::Loaded: positionsProblem_.clear(); break;
    case EquivalentPositionTable::Refresh::Failed:
      positionsProblem_ = error + "; entries are written without equivalent positions";
      break;
  }
}

void KavroSession::closeAll() {
  closeOutput();
  if (dbHandle_) p_.files_.close(dbHandle_);
  dbHandle_ = 0;
}

void KavroSession::closeOutput() {
  if (outHandle_) p_.files_.close(outHandle_);
  outHandle_ = 0;
}

void KavroSession::showStartAndExit() {
  p_.form_.show("Command1");
  p_.form_.show("Command4");
}

void KavroSession::refuseAccession(const std::string& accession) { reportInList3(refusalText(accession)); }

void KavroSession::reportInList3(const std::string& message) {
  p_.form_.show("List3");
  p_.form_.listAdd("List3", message);
  p_.form_.show("Text3");
  p_.form_.setText("Text3", message);
}

// Callers check the accession number first (refuseAccession): one that is no
// plain file name would put the file elsewhere or nowhere.
bool KavroSession::openOutput() {
  std::string error;
  outHandle_ = p_.files_.open(p_.Flout, OpenMode::Write, error);
  if (outHandle_ == 0) {
    reportInList3(error);
    return false;
  }
  sink_->writeFailed_ = false;
  return true;
}

bool KavroSession::tablesRead(bool spaceGroupQuestion) {
  loadPositions(false);
  std::string missing;
  auto add = [&](const char* name) { missing += (missing.empty() ? "" : ", ") + std::string(name); };
  if (spaceGroupQuestion && p_.spaceGroupsMissing_) add("hmskr.txt");
  if (p_.journalsMissing_) add("Code-N.txt");
  if (!positions_.loaded()) add("SPGR.txt");
  if (missing.empty()) return true;
  reportInList3("Reference table not read: " + missing + " (looked for in " + tableLocation() +
                "); nothing was written");
  return false;
}

void KavroSession::extract() {
  Form& f = p_.form_;
  const std::string& type = p_.OutputType;
  std::string extension;
  if (p_.IOut == 1) {
    if (type == "STD") extension = ".out";
    else if (type == "CIF") extension = ".cif";
    else if (type == "JIC") extension = ".jst";
    if (extension.empty()) {
      reportInList3("Error in Output Format");
      showStartAndExit();
      return;
    }
    if (!isPlainFileName(p_.ACSQ)) {
      refuseAccession(p_.ACSQ);
      showStartAndExit();
      return;
    }
    p_.Flout = p_.WorkingFolder + "\\" + p_.ACSQ + extension;
  }
  // A decoded entry without its positions or CODEN would replace a good file
  // with a poorer one: without the tables, nothing is written.
  if (type != "JIC" && !tablesRead(false)) {
    showStartAndExit();
    return;
  }
  f.listAdd("List2", "Flout = " + p_.Flout);
  p_.DatabaseFile = p_.DataFolder + (startsWith(p_.ACSQ, "CR") ? "\\ORSA.txt" : "\\ORSB.txt");
  f.listAdd("List2", "Input Data = " + p_.DatabaseFile);

  f.show("List1");
  f.hide("Text1");
  f.hide("Command5");
  f.hide("Command6");
  f.hide("Command7");

  // The output file is created only when the entry's first line is found:
  // a number that the database does not hold (a mistyped one, or one of the
  // other database file) leaves no file behind and empties no earlier report.
  std::string error;
  closeAll();
  dbHandle_ = p_.files_.open(p_.DatabaseFile, OpenMode::Read, error);
  if (dbHandle_ == 0) {
    reportInList3(error);
    showStartAndExit();
    return;
  }

  const DecodingTables tables{&p_.journals_, positions_.loaded() ? &positions_ : nullptr};
  entry_->clear();
  p_.NFout = 0;
  bool inEntry = false, found = false;
  std::string line;
  auto endOfEntry = [&] {
    if (!inEntry) return;
    if (type == "CIF") writeDecodedEntry(*entry_, EntryFormat::CIF, p_.ACSQ, *sink_);
    else if (type == "STD") writeDecodedEntry(*entry_, EntryFormat::STD, p_.ACSQ, *sink_);
    p_.NFout = static_cast<std::int16_t>(p_.NFout + 1);
    inEntry = false;
  };
  while (p_.files_.readLine(dbHandle_, line)) {
    if (line.size() >= 8 && std::string_view(line).substr(0, 8) == p_.ACSQ) {
      if (!found) {
        found = true;
        if (p_.IOut == 1 && !openOutput()) {
          closeAll();
          showStartAndExit();
          return;
        }
      }
      f.listAdd("List1", line);
      if (type == "JIC") sink_->fileLine(line);
      else StoreMF(*entry_, line, tables, *sink_);
      inEntry = true;
    } else {
      endOfEntry();
    }
  }
  endOfEntry();
  if (!found)
    reportInList3("Accession number '" + p_.ACSQ + "' was not found in " + p_.DatabaseFile +
                  "; no file was written");

  f.show("Text2");
  f.setText("Text2", "検索は終りました。　出力件数: NFout = " + wholeNumberText(p_.NFout));
  closeAll();
  showStartAndExit();
  f.show("Text4");
  f.setText("Text4", std::string("同じ方法で検索を再開するには、目的の化合物の登録番号を ") + "\r\n" +
                         "QUNDA から選び、'ＳＴＡＲＴ’ボタンを押してください。" + "\r\n" +
                         "中止または検索方式の変更には 'ＥＸＩＴ’を押してください。");
  f.setFocus("Command4");
}

void KavroSession::go() {
  Form& f = p_.form_;
  f.hide("Text1");
  f.show("List1");
  f.listAdd("List1", "Questions were analyzed");
  f.setText("Text2", "");
  f.hide("Text2");
  f.show("Text3");
  f.show("List3");
  for (const char* b : {"Command2", "Command3", "Command5", "Command6", "Command7"}) f.hide(b);

  // CleaMem: a fault in a question names no entry decoded before.
  clearEntry();
  criteria_ = std::make_unique<QueryCriteria>(analyseQuestions(p_.QN, p_.QC, p_.QS, p_.spaceGroups_, *sink_));
  f.hide("Command2");
  f.hide("Command3");
  EntryHits first = firstHits(*criteria_);
  f.listAdd("List1", "KHN at QEnd = " + wholeNumberText(first.KHN));
  f.listAdd("List1", "KHC at QEnd = " + wholeNumberText(first.KHC));
  f.listAdd("List1", "KHS at QEnd = " + wholeNumberText(first.KHS));

  closeAll();
  f.hide("Command5");
  f.hide("Command6");
  p_.NFout = 0;

  bool searched = false;
  if (criteria_->refused()) {
    // A question longer than its table, or one that cannot be read, is
    // refused whole: nothing is searched.
    f.show("Text3");
    f.setText("Text3", std::string(criteria_->refusal()));
    f.listAdd("List3", std::string(criteria_->refusal()));
  } else if (tablesRead(criteria_->spaceGroups.NQS > 0)) {
    searched = true;
    matcher_ = std::make_unique<EntryMatcher>(*criteria_, *sink_);
    for (const char* name : {"\\ORSB.txt", "\\ORSA.txt"}) {
      p_.DatabaseFile = p_.DataFolder + name;
      std::string error;
      dbHandle_ = p_.files_.open(p_.DatabaseFile, OpenMode::Read, error);
      if (dbHandle_ == 0) {
        // Shown in Text3 too, one line a file, so that the count 0 below
        // does not read as "nothing matched".
        f.listAdd("List3", error);
        const std::string& shown = f.text("Text3");
        f.setText("Text3", shown.empty() ? error : shown + "\r\n" + error);
        f.show("Text3");
        continue;
      }
      searchFile();
      p_.files_.close(dbHandle_);
      dbHandle_ = 0;
    }
    matcher_.reset();
  }

  if (f.text("Text3").empty()) f.hide("Text3");
  // A count after no search would read as "nothing matched".
  if (searched) {
    f.show("Text2");
    f.setText("Text2", " 検索を　終了しました。　出力件数　＝　" + wholeNumberText(p_.NFout));
  }
  closeAll();
  f.show("Text4");
  f.setText("Text4", std::string("同じファイルから同じ方法で検索を再開するには  ’ＳＴＡＲＴ’を、") + "\r\n" +
                         "中止または検索方式の変更には ’ＥＸＩＴ’を押してください。");
  showStartAndExit();
}

// One database file. The fast scan tests the entries on several threads and
// hands back, in file order, those the plain search would show anything
// for; the threads have treated each in full already, recording what it
// shows, and the recording is replayed here as the plain search would have
// shown it.
void KavroSession::searchFile() {
  const int threads = searchThreads();
  if (threads == 0) {
    searchFilePlain();
    return;
  }
  p_.form_.show("List3");
  const DecodingTables tables{&p_.journals_, positions_.loaded() ? &positions_ : nullptr};
  const HitSettings settings{*criteria_, positions_.loaded() ? &positions_ : nullptr, p_.OutputType, p_.IOut,
                             p_.WorkingFolder};
  std::vector<std::unique_ptr<EntryRecorder>> recorders;
  for (int i = 0; i < threads; ++i) recorders.push_back(std::make_unique<EntryRecorder>(*criteria_, tables, settings));
  clearEntry();
  std::string bytes, unmarked;
  // Creating a file holds the folder's lock for a part of the time only:
  // two threads create the files faster than one (more gain nothing).
  static constexpr std::size_t kNoWriter = ~std::size_t{0};
  std::vector<std::unique_ptr<RecordedFileWriter>> writers;
  for (int i = 0; i < 2; ++i) writers.push_back(std::make_unique<RecordedFileWriter>());
  std::vector<std::size_t> owner;
  // The date and time texts of a recording, asked for on this thread in the
  // order the plain search asks for them.
  auto askStamps = [&](EntryRecording& r) {
    for (const EntryRecording::Event& ev : r.events) {
      if (ev.kind == EntryRecording::Kind::Date) r.dateTexts.push_back(sink_->dateText());
      if (ev.kind == EntryRecording::Kind::Time) r.timeTexts.push_back(sink_->timeText());
    }
  };

  // Shows one recording as the plain search would have shown the entry.
  // With `filesWritten` a writer has created and written its files and
  // noted what failed; otherwise they are written here.
  auto replay = [&](EntryRecording& r, bool filesWritten) {
    Form& f = p_.form_;
    bytes.clear();
    auto flush = [&] {
      sink_->fileBytes(bytes);
      bytes.clear();
    };
    for (std::size_t i = 0; i < r.events.size(); ++i) {
      const EntryRecording::Event& e = r.events[i];
      std::string_view text = r.text(e);
      if (e.marked) {
        unmarked.clear();
        replaceMarks(text, &r.dateTexts, &r.timeTexts, r.dates, r.times, &unmarked);
        text = unmarked;
      }
      switch (e.kind) {
        case EntryRecording::Kind::List1: f.listAdd("List1", text); break;
        case EntryRecording::Kind::Warning:
          f.show("Text3");
          f.setText("Text3", text);
          break;
        case EntryRecording::Kind::List2: f.listAdd("List2", text); break;
        case EntryRecording::Kind::List3: f.listAdd("List3", text); break;
        case EntryRecording::Kind::File:
          if (!filesWritten && sink_->writing()) bytes += text;
          break;
        case EntryRecording::Kind::Date:
        case EntryRecording::Kind::Time: break;
        case EntryRecording::Kind::Close:
          if (filesWritten) break;
          flush();
          closeOutput();
          break;
        case EntryRecording::Kind::Report: reportInList3(std::string(text)); break;
        case EntryRecording::Kind::Open:
          p_.Flout = text;
          if (filesWritten) {
            sink_->writeFailed_ = false;
            if (r.openFailedAt == i) {
              reportInList3(r.openError);
              return;
            }
          } else if (!openOutput()) {
            return;
          }
          break;
        case EntryRecording::Kind::Written: p_.NFout = static_cast<std::int16_t>(p_.NFout + 1); break;
      }
    }
    if (filesWritten) {
      if (r.writeFailed) sink_->failed();
    } else {
      flush();
    }
  };

  scanDatabase(
      p_.files_, dbHandle_, *criteria_, tables, threads,
      [&](std::vector<FullEntry>& entries) {
        bool allPrepared = p_.IOut == 1;
        for (const FullEntry& e : entries) allPrepared = allPrepared && e.prepared != nullptr;
        if (!allPrepared) {
          for (FullEntry& e : entries) {
            if (e.prepared) {
              EntryRecording& r = static_cast<EntryRecording&>(*e.prepared);
              askStamps(r);
              replay(r, false);
              continue;
            }
            clearEntry();
            forEachRecordLine(e.text, [&](std::string_view line) { StoreMF(*entry_, line, tables, *sink_); });
            if (e.tested) testAndWrite();
          }
          return;
        }
        // The files of the block are created and written by the writers'
        // threads, entry by entry ahead of the replay here, which waits for
        // each entry's files before it shows the entry. The date and time
        // texts are asked for here first, in the order the plain search asks.
        for (FullEntry& e : entries) askStamps(static_cast<EntryRecording&>(*e.prepared));
        // The file the window's thread has open is complete: the writers'
        // first entries close theirs.
        closeOutput();
        // Each file name goes to one writer, by a hash of the name: the
        // files of one name are written in file order by the same thread.
        owner.assign(entries.size(), kNoWriter);
        for (std::size_t i = 0; i < entries.size(); ++i) {
          const EntryRecording& r = static_cast<const EntryRecording&>(*entries[i].prepared);
          for (const EntryRecording::Event& ev : r.events)
            if (ev.kind == EntryRecording::Kind::Open) {
              owner[i] = std::hash<std::string_view>{}(r.text(ev)) % writers.size();
              break;
            }
        }
        std::vector<std::atomic<std::size_t>> done(writers.size());
        std::vector<std::thread> pool;
        for (std::size_t w = 0; w < writers.size(); ++w)
          pool.emplace_back([&, w] {
            for (std::size_t i = 0; i < entries.size(); ++i) {
              if (owner[i] != w) continue;
              writers[w]->write(static_cast<EntryRecording&>(*entries[i].prepared));
              done[w].store(i + 1, std::memory_order_release);
              done[w].notify_one();
            }
            writers[w]->close();
          });
        for (std::size_t i = 0; i < entries.size(); ++i) {
          if (owner[i] != kNoWriter) {
            std::atomic<std::size_t>& d = done[owner[i]];
            for (std::size_t n = d.load(std::memory_order_acquire); n <= i; n = d.load(std::memory_order_acquire))
              d.wait(n, std::memory_order_acquire);
          }
          replay(static_cast<EntryRecording&>(*entries[i].prepared), true);
        }
        for (std::thread& t : pool) t.join();
      },
      [&](std::size_t worker, std::string_view text, bool tested) { return recorders[worker]->prepare(text, tested); });
}

// The plain search of one database file, entry by entry: lines are decoded
// as they come; a line with another accession number completes the entry,
// which is tested and, when it meets every question asked, written to its
// own file.
void KavroSession::searchFilePlain() {
  static constexpr std::string_view kNoEntry = "CR999999";
  p_.form_.show("List3");
  const DecodingTables tables{&p_.journals_, positions_.loaded() ? &positions_ : nullptr};
  std::string collecting(kNoEntry);
  clearEntry();
  std::string line;
  while (p_.files_.readLine(dbHandle_, line)) {
    if (!line.empty() && line[0] == '*') continue;
    std::string_view acc = std::string_view(line).substr(0, 8);
    // Nearly every line continues the entry: its 8 columns are compared as
    // one fixed-size block.
    bool same = acc.size() == collecting.size() &&
                (acc.size() == 8 ? std::memcmp(acc.data(), collecting.data(), 8) == 0 : acc == collecting);
    if (same) {
      StoreMF(*entry_, line, tables, *sink_);
      continue;
    }
    if (collecting == kNoEntry) {
      collecting.assign(acc);
      StoreMF(*entry_, line, tables, *sink_);
      continue;
    }
    testAndWrite();
    clearEntry();
    collecting.assign(acc);
    StoreMF(*entry_, line, tables, *sink_);
  }
  if (collecting != kNoEntry) testAndWrite();
}

void KavroSession::clearEntry() {
  entry_->clear();
  if (matcher_) matcher_->clearFormula();
}

void KavroSession::testAndWrite() {
  const HitSettings settings{*criteria_, positions_.loaded() ? &positions_ : nullptr, p_.OutputType, p_.IOut,
                             p_.WorkingFolder};
  Steps steps(*this);
  testAndWriteEntry(*entry_, *matcher_, settings, *sink_, steps);
}

}  // namespace lyrd
