#include "query/kavro_session.h"

#include <cstring>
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
    if (s_.p_.IOut != 1 || s_.outHandle_ == 0) return;
    if (!s_.p_.files_.writeLine(s_.outHandle_, line) && !writeFailed_) {
      writeFailed_ = true;
      s_.reportInList3("Cannot write to " + s_.p_.Flout + ": the file is incomplete");
    }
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

 private:
  KavroSession& s_;
};

KavroSession::KavroSession(KavroProgram& program)
    : p_(program), sink_(std::make_unique<Sink>(*this)), entry_(std::make_unique<StructureEntry>()) {}

KavroSession::~KavroSession() = default;

void KavroSession::loadPositions(bool force) {
  std::error_code ec;
  std::filesystem::path path = nativePath("SPGR.txt");
  auto time = std::filesystem::last_write_time(path, ec);
  auto size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (!force && positions_.loaded() && !ec && time == positionsTime_ && size == positionsSize_) return;
  std::string error;
  if (positions_.load("SPGR.txt", error)) {
    positionsProblem_.clear();
    positionsTime_ = time;
    positionsSize_ = size;
  } else {
    positions_ = EquivalentPositionTable{};
    positionsProblem_ = error + "; entries are written without equivalent positions";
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

void KavroSession::refuseAccession(const std::string& accession) {
  reportInList3("Accession number '" + accession + "' cannot name an output file; nothing was written for it");
}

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
  if (type != "JIC") {
    loadPositions(false);
    if (!positionsProblem_.empty()) f.listAdd("List3", positionsProblem_);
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

  if (criteria_->refused()) {
    // A question longer than its table is refused whole: nothing is searched.
    f.show("Text3");
    f.setText("Text3", std::string(criteria_->refusal()));
    f.listAdd("List3", std::string(criteria_->refusal()));
  } else {
    loadPositions(false);
    if (!positionsProblem_.empty()) f.listAdd("List3", positionsProblem_);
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
  f.show("Text2");
  f.setText("Text2", " 検索を　終了しました。　出力件数　＝　" + wholeNumberText(p_.NFout));
  closeAll();
  f.show("Text4");
  f.setText("Text4", std::string("同じファイルから同じ方法で検索を再開するには  ’ＳＴＡＲＴ’を、") + "\r\n" +
                         "中止または検索方式の変更には ’ＥＸＩＴ’を押してください。");
  showStartAndExit();
}

// One database file. The fast scan tests the entries on several threads and
// hands back, in file order, those the plain search would show anything
// for; each is decoded in full and treated here as the plain search does.
void KavroSession::searchFile() {
  const int threads = searchThreads();
  if (threads == 0) {
    searchFilePlain();
    return;
  }
  p_.form_.show("List3");
  const DecodingTables tables{&p_.journals_, positions_.loaded() ? &positions_ : nullptr};
  clearEntry();
  scanDatabase(p_.files_, dbHandle_, *criteria_, tables, threads, [&](std::string_view text, bool tested) {
    clearEntry();
    forEachRecordLine(text, [&](std::string_view line) { StoreMF(*entry_, line, tables, *sink_); });
    if (tested) testAndWrite();
  });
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
  StructureEntry& e = *entry_;
  hits_ = firstHits(*criteria_);
  if (matcher_->test(e.accessionNumber, e.commonName, e.chemicalFormula, e.spaceGroupSymbol, hits_) != 1) return;

  e.spaceGroupSymbol = trim(e.spaceGroupSymbol);
  lookUpEquivalentPositions(e, positions_.loaded() ? &positions_ : nullptr, *sink_);
  closeOutput();
  const std::string& type = p_.OutputType;
  if (type != "STD" && type != "CIF") {
    reportInList3("Error in Output Format");
    return;
  }
  if (p_.IOut == 1) {
    if (!isPlainFileName(e.accessionNumber)) {
      refuseAccession(e.accessionNumber);
      return;
    }
    p_.Flout = p_.WorkingFolder + "\\" + e.accessionNumber + (type == "STD" ? ".out" : ".cif");
    if (!openOutput()) return;
  }
  if (type == "CIF") {
    // The search joins the uncertainties before it rewrites the formula (the
    // extraction does it the other way round); both report into List1.
    WSIGMA(e, *sink_);
    std::string FMW = e.chemicalFormula;
    FrmCS(FMW, *sink_);
    CIFOut(e, FMW, e.accessionNumber, *sink_);
  } else {
    writeDecodedEntry(e, EntryFormat::STD, e.accessionNumber, *sink_);
  }
  p_.NFout = static_cast<std::int16_t>(p_.NFout + 1);
}

}  // namespace lyrd
