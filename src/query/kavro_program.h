// KAVRO4, the query program: its state and the handlers of its window.
// Start-up reads the space-group and journal tables and asks for the data
// folder and the output format; START extracts one entry by accession number
// or opens question entry; GO analyses the questions and searches both
// database files. Each extraction and each search is one KavroRun over the
// state.
#pragma once
#include <cstdint>
#include <string>

#include "query/kavro_state.h"
#include "query/search/search_settings.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::query {

class KavroProgram : public Program {
 public:
  // `search`: how GO searches a database file (threads, block size).
  explicit KavroProgram(Platform& platform, SearchSettings search = {});
  Form& form() override { return form_; }

  const KavroState& state() const { return state_; }
  // Entries are written into `folder` instead of the data folder's Working
  // folder (kavro4 --batch --out); set before the window opens.
  void setOutputFolder(std::string folder) { outputFolder_ = std::move(folder); }
  // Window-level settings, readable for tests.
  const std::string& dataFolder() const { return state_.DataFolder; }
  const std::string& workingFolder() const { return state_.WorkingFolder; }
  OutputFormat outputType() const { return state_.OutputType; }
  std::int16_t entriesWritten() const { return state_.NFout; }

 private:
  void startUp();
  void onStart();
  void extract();
  void onGo();
  void onEnterAgain();
  void onExit();
  enum class Question { Name, Formula, SpaceGroup };
  void onQuestion(Question which);
  void onCellQuestion();

  Form form_;
  Platform& platform_;
  TextFiles files_;
  SearchSettings search_;
  KavroState state_;
  std::string outputFolder_;
  KavroTables tables_;
};

}  // namespace lyrd::query
