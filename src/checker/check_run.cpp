/*
 * Keeps the report behind a handle where 0 means closed, and sends each message to the error list,
 * the outcome and the sink. Writes without a handle are dropped, so stages can go on after a
 * failed open or with a discarding report.
 */
#include "checker/check_run.h"

namespace lyrd::checker {

bool ReportFile::create(std::string& error) {
  close();
  if (path_.empty()) return false;
  if (discard_) return true;
  handle_ = files_.open(path_, OpenMode::Write, error);
  return handle_ != 0;
}

bool ReportFile::append(std::string& error) {
  if (handle_ != 0) return true;
  if (path_.empty()) return false;
  if (discard_) return true;
  handle_ = files_.open(path_, OpenMode::Append, error);
  return handle_ != 0;
}

void ReportFile::close() {
  if (handle_ != 0) files_.close(handle_);
  handle_ = 0;
}

void ReportFile::write(std::string_view line) {
  if (handle_ != 0) files_.writeLine(handle_, line);
}

void ReportFile::write(const ReportLine& line) {
  if (handle_ == 0) return;
  for (std::size_t i = 0; i < line.lineCount(); ++i) files_.writeLine(handle_, line.line(i));
}

void CheckRun::SbErr(std::string_view ErrTxt, RunMessage::Kind kind) {
  if (m.noErr < kMaxErrors) {
    ++m.noErr;
    m.errList.emplace_back(ErrTxt);
  }
  outcome.messages.push_back(RunMessage{kind, std::string(ErrTxt)});
  sink.errorListLine(ErrTxt, kind);
}

bool CheckRun::openReport() {
  std::string error;
  if (report.append(error)) return true;
  // With an empty path, append fails without an error text, so that case stays silent and leaves
  // the single report of a failure unused.
  if (!reportErrorShown_ && !report.path().empty()) {
    reportErrorShown_ = true;
    SbErr(error);
  }
  return false;
}

}  // namespace lyrd::checker
