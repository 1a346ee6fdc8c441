// LUMET9, the checker: its window-level state and the handlers of its
// window. Start-up loads the element data and lists the working folder;
// START fixes the output mode; a click on a file of File 1 is one complete
// run: the reader chosen by the extension, the formula, Prepare, AllStr,
// Distance, OutP and the summary of the report.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "checker/check_run.h"
#include "checker/crystal_model.h"
#include "checker/figure/figure_panel.h"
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
  const CrystalModel& model() const { return model_; }
  CrystalModel& model() { return model_; }
  const ElementDataTable& elements() const { return elements_; }
  OutputMode outputMode() const { return mode_; }
  const std::string& workingFolder() const { return workingFolder_; }
  // The report file of the latest run ("" before Prepare named it).
  const std::string& reportPath() const { return report_.path(); }
  const FigurePanel& figure() const { return figure_; }
  // Whether the latest run read its file (false when it could not be opened
  // or stopped at the input-type or first-line check).
  bool lastRunRead() const { return lastRunRead_; }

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
  void runOn(const std::string& name, std::vector<std::string>* given);
  // Reads the input lines into the model; false when the run stops at the
  // input-type or first-line check (or the file cannot be read).
  bool readInput(CheckRun& run);
  void summary(CheckRun& run);
  void loadPositions();

  Form form_;
  Platform& platform_;
  TextFiles files_;
  ElementDataTable elements_;
  EquivalentPositionTable positions_;
  CrystalModel model_;
  ReportFile report_{files_};
  FigurePanel figure_{form_, platform_, files_, elements_};
  OutputMode mode_ = OutputMode::Minimum;
  bool lastRunRead_ = false;
  bool folderUsable_ = false;  // the working folder exists
  bool figOffered_ = false;    // FIG was shown when the report view took its place
  std::string lastFind_;       // the text the report view was last searched for
  bool positionsOriginShown_ = false;  // where SPGR.txt came from was said once
  std::string DataFolder, workingFolder_;
};

}  // namespace lyrd::checker
