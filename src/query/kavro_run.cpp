/*
 * Opens, writes and closes the files of one run; handle 0 means not open. A failed output open is
 * reported here, while a failed database open only hands its reason back to the caller. Write
 * failures are shown but not returned, so the run goes on.
 */
#include "query/kavro_run.h"

#include "query/kavro_window.h"

namespace lyrd::query {

void KavroRun::reportInList3(const std::string& message) {
  form.show(kavro::kMessages);
  form.listAdd(kavro::kMessages, message);
  form.show(kavro::kWarnings);
  form.setText(kavro::kWarnings, message);
}

void KavroRun::reportUnopened(const std::string& error) {
  ++state.unopenedFiles;
  reportInList3(error);
}

void KavroRun::showStartAndExit() {
  form.show(kavro::kStart);
  form.show(kavro::kExit);
}

bool KavroRun::openOutput() {
  std::string error;
  output_ = files.open(state.Flout, OpenMode::Write, error);
  if (output_ == 0) {
    reportUnopened(error);
    return false;
  }
  writeFailed_ = false;
  return true;
}

void KavroRun::closeOutput() {
  if (output_) files.close(output_);
  // Zero makes a second close do nothing, as when the destructor calls closeAll again.
  output_ = 0;
}

void KavroRun::writeLine(std::string_view line) {
  if (writing() && !files.writeLine(output_, line)) outputFailed();
}

void KavroRun::writeBytes(std::string_view bytes) {
  if (writing() && !bytes.empty() && !files.writeBytes(output_, bytes)) outputFailed();
}

void KavroRun::outputFailed() {
  // Later lines are still tried after a failure; without this flag each failing one would repeat
  // the message.
  if (writeFailed_) return;
  writeFailed_ = true;
  reportInList3("Cannot write to " + state.Flout + ": the file is incomplete");
}

bool KavroRun::openDatabase(std::string& error) {
  closeDatabase();
  database_ = files.open(state.DatabaseFile, OpenMode::Read, error);
  return database_ != 0;
}

void KavroRun::closeDatabase() {
  if (database_) files.close(database_);
  database_ = 0;
}

}  // namespace lyrd::query
