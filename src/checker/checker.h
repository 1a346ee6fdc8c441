// The checker without its window: the reference tables, the model of the
// latest run, its report file and its outcome, and the run itself (the
// reader chosen by the extension, the formula, Prepare, AllStr, Distance,
// OutP and the summary of the report). What a run shows goes to a CheckSink
// and what it asks to CheckQuestions (check_sink.h): the window passes its
// own (LumetProgram), the batch modes theirs.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_outcome.h"
#include "checker/check_run.h"
#include "checker/check_sink.h"
#include "checker/crystal_model.h"
#include "shared/tables/element_data.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::checker {

// What loading ATMDAT2.txt gave: where it came from, its version lines (for
// List 1) and its problems (for List 2).
struct ElementTableNews {
  std::string origin;  // where it came from, when not the current folder
  std::vector<std::string> versions;
  std::vector<std::string> problems;
};

// The working folder of a data folder (Windows-style, as typed).
std::string workingFolderOf(const std::string& dataFolder);
// What makes `workingFolder` unusable: "The working folder ... does not
// exist"; nullopt when it is a folder.
std::optional<std::string> missingWorkingFolder(const std::string& workingFolder);

// One run asked for: the file `name` of the working folder, or `lines` held
// in memory in its place (without their line breaks; the run takes them)
// with the report written only when `writeReport`; `bondRange` as
// txtBondSearch holds it.
struct CheckRequest {
  std::string name;
  std::vector<std::string>* lines = nullptr;
  bool writeReport = true;
  std::string bondRange = "5.0";
};

class Checker {
 public:
  Checker() = default;
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // Reads ATMDAT2.txt (where the reference tables are found, see
  // table_location.h).
  ElementTableNews loadElements();
  // Reads SPGR.txt again when it changed. The lines for List2: where it came
  // from when that is not the current folder (once), and why it cannot be read.
  std::vector<std::string> refreshPositions();

  void setMode(OutputMode mode) { mode_ = mode; }
  OutputMode mode() const { return mode_; }
  void setWorkingFolder(std::string folder) { workingFolder_ = std::move(folder); }
  const std::string& workingFolder() const { return workingFolder_; }
  // Reports go into `folder` instead of the working folder (lumet9 --batch --out).
  void setReportFolder(std::string folder) { reportFolder_ = std::move(folder); }
  // Whether ATMDAT2.txt gave element data (without them no atom can be checked).
  bool hasElements() const;

  // One complete run. False when it stopped at the input-type or first-line
  // check (or the file could not be read): nothing was computed and no
  // report written.
  bool run(const CheckRequest& request, CheckSink& sink, CheckQuestions& questions);

  const CrystalModel& model() const { return model_; }
  CrystalModel& model() { return model_; }
  // What the latest run found.
  const CheckOutcome& outcome() const { return outcome_; }
  const ElementDataTable& elements() const { return elements_; }
  TextFiles& files() { return files_; }
  ReportFile& report() { return report_; }
  const ReportFile& report() const { return report_; }
  bool lastRunRead() const { return lastRunRead_; }

 private:
  void summary(CheckRun& run);

  TextFiles files_;
  ElementDataTable elements_;
  EquivalentPositionTable positions_;
  CrystalModel model_;
  ReportFile report_{files_};
  CheckOutcome outcome_;
  OutputMode mode_ = OutputMode::Minimum;
  std::string workingFolder_;
  std::string reportFolder_;
  bool lastRunRead_ = false;
  bool positionsOriginShown_ = false;  // where SPGR.txt came from was said once
  SymmetryMemory symmetryMemory_;      // the symmetry verdicts of earlier runs
};

}  // namespace lyrd::checker
