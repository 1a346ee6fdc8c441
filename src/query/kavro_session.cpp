#include "query/kavro_session.h"

#include <system_error>

#include "query/kavro_program.h"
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
    line += accession;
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

  // The accession number SbErr names: the entry being decoded, or the last one.
  std::string accession;
  bool writeFailed_ = false;

 private:
  KavroSession& s_;
};

struct KavroSession::Search {};

KavroSession::KavroSession(KavroProgram& program)
    : p_(program), sink_(std::make_unique<Sink>(*this)), search_(std::make_unique<Search>()) {}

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

// Creates (or empties) WorkingFolder\<accession><extension>. An accession
// number that is no plain file name would put the file elsewhere or nowhere:
// nothing is written then, and the message names the number.
bool KavroSession::openOutput(const std::string& accession, const std::string& extension) {
  if (!isPlainFileName(accession)) {
    refuseAccession(accession);
    return false;
  }
  std::string error;
  outHandle_ = p_.files_.open(p_.Flout, OpenMode::Write, error);
  if (outHandle_ == 0) {
    reportInList3(error);
    return false;
  }
  (void)extension;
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
      f.listAdd("List3", "Error in Output Format");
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

  // The database is opened before the output file is created, so that a
  // missing database leaves no empty output behind.
  std::string error;
  closeAll();
  dbHandle_ = p_.files_.open(p_.DatabaseFile, OpenMode::Read, error);
  if (dbHandle_ == 0) {
    reportInList3(error);
    showStartAndExit();
    return;
  }
  if (p_.IOut == 1 && !openOutput(p_.ACSQ, extension)) {
    closeAll();
    showStartAndExit();
    return;
  }
  if (type != "JIC") loadPositions(false);

  // TODO(decoder): CleaMem and StoreMF.
  p_.NFout = 0;
  bool inEntry = false;
  std::string line;
  auto endOfEntry = [&] {
    if (!inEntry) return;
    // TODO(writers): STD and CIF.
    p_.NFout = static_cast<std::int16_t>(p_.NFout + 1);
    inEntry = false;
  };
  while (p_.files_.readLine(dbHandle_, line)) {
    if (line.size() >= 8 && std::string_view(line).substr(0, 8) == p_.ACSQ) {
      f.listAdd("List1", line);
      if (type == "JIC") sink_->fileLine(line);
      inEntry = true;
    } else {
      endOfEntry();
    }
  }
  endOfEntry();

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

void KavroSession::go() {}

void KavroSession::searchFile(const std::string&) {}

void KavroSession::writeFoundEntry() {}

}  // namespace lyrd
