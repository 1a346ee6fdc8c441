// LUMET9, the checker's window: its window-level state and the handlers of
// its window. Start-up loads the element data and lists the working folder;
// START fixes the output mode; a click on a file of File 1 is one complete
// run of the Checker (checker.h), which shows its lines and asks its
// questions through the window (WindowCheckSink).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "checker/checker.h"
#include "checker/crystal_model.h"
#include "checker/figure/figure_panel.h"
#include "checker/window_check_sink.h"
#include "shared/tables/element_data.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::checker {

class LumetProgram : public Program {
 public:
  explicit LumetProgram(Platform& platform);
  ~LumetProgram() override;
  Form& form() override { return form_; }

  // The model of the latest run, readable for tests and the figure.
  const CrystalModel& model() const { return checker_.model(); }
  CrystalModel& model() { return checker_.model(); }
  // What the latest run found.
  const CheckOutcome& outcome() const { return checker_.outcome(); }
  const ElementDataTable& elements() const { return checker_.elements(); }
  OutputMode outputMode() const { return checker_.mode(); }
  const std::string& workingFolder() const { return checker_.workingFolder(); }
  // The report file of the latest run ("" before Prepare named it).
  const std::string& reportPath() const { return checker_.report().path(); }
  const FigurePanel& figure() const { return figure_; }
  // Whether the latest run read its file (false when it could not be opened
  // or stopped at the input-type or first-line check).
  bool lastRunRead() const { return checker_.lastRunRead(); }

  // One run on lines held in memory, as a click on the file `name` of the
  // working folder holding exactly these lines would make it (the lines as
  // the file reading gives them: without their line breaks). The report goes
  // to <name>.tlr beside it when `writeReport`, and nowhere otherwise.
  void checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport);

 private:
  void startUp();
  // The start-up prompt for the data folder; DataFolder takes its answer.
  PromptResult askDataFolder();
  // Points File 1 at the working folder of DataFolder, reporting in List2
  // what makes it unusable; true when the folder exists.
  bool listWorkingFolder(const PromptResult& folder);
  void onStart();
  void onExit();
  // Leaves the figure for the file list, so that another file can be checked.
  void onBackToFiles();
  void onFileClick(const std::string& name);
  // A report clicked in File 1: shown whole in the report view, read-only.
  void showReport(const std::string& name);
  // Ctrl+F in the report view: the next place of a text asked for.
  void onFindInReport();
  // A run on the file `name`, or on `given` lines in its place.
  void runOn(const std::string& name, std::vector<std::string>* given, bool writeReport);
  void loadPositions();

  Form form_;
  Platform& platform_;
  Checker checker_;
  WindowCheckSink sink_{form_, platform_};
  FigurePanel figure_{form_, platform_, checker_.files(), checker_.elements()};
  bool folderUsable_ = false;  // the working folder exists
  bool figOffered_ = false;    // FIG was shown when the report view took its place
  std::string lastFind_;       // the text the report view was last searched for
  std::string DataFolder;
};

}  // namespace lyrd::checker
