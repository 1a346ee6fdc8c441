// KAVRO4, the query program: its window-level state and the handlers of its
// window. Start-up reads the space-group and journal tables and asks for the
// data folder and the output format; START extracts one entry by accession
// number or opens question entry; GO analyses the questions and searches both
// database files.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/tables/equivalent_positions.h"
#include "shared/tables/space_group_table.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"
#include "shared/toolkit/text_files.h"

namespace lyrd {

class KavroSession;

class KavroProgram : public Program {
 public:
  explicit KavroProgram(Platform& platform);
  ~KavroProgram() override;
  Form& form() override { return form_; }

  // Window-level settings, readable for tests.
  const std::string& dataFolder() const { return DataFolder; }
  const std::string& workingFolder() const { return WorkingFolder; }
  const std::string& outputType() const { return OutputType; }
  std::int16_t entriesWritten() const { return NFout; }

 private:
  friend class KavroSession;

  void startUp();
  void onStart();
  void onGo();
  void onEnterAgain();
  void onExit();
  void onQuestion(int which);

  Form form_;
  Platform& platform_;
  TextFiles files_;
  std::unique_ptr<KavroSession> impl_;

  SpaceGroupTable spaceGroups_;
  JournalCodeTable journals_;

  std::string DataFolder, WorkingFolder, KPO, OutputType;
  std::int16_t IOut = 0;
  std::string CPBD, ACSQ, Flout, DatabaseFile;
  std::int16_t NFout = 0;
  std::string QN, QC, QS;

  // Start-up could not read hmskr.txt / Code-N.txt.
  bool spaceGroupsMissing_ = false;
  bool journalsMissing_ = false;
};

}  // namespace lyrd
