// What every stage of a check run works with besides the CrystalModel: the
// element data and the equivalent-position table, the window's lists and text
// boxes, the desktop's prompt and date, the report file and the output mode.
// A CheckRun lives for one run; the stages are free functions taking it.
#pragma once
#include <string>
#include <string_view>

#include "checker/crystal_model.h"
#include "checker/lumet_window.h"
#include "shared/conventions/report_line.h"
#include "shared/tables/element_data.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/platform.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::checker {

// The report file of a run (<name>.tlr in the working folder). Stages open it
// for a fresh start, for appending, and close it, as their sections say; a
// failure to open is reported once through the run and writing goes on
// silently. Nothing is written before a path has been set.
class ReportFile {
 public:
  explicit ReportFile(TextFiles& files) : files_(files) {}
  ~ReportFile() { close(); }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  void setPath(std::string path) { path_ = std::move(path); }
  // A discarding report takes every section and writes none of it: a check
  // of lines held in memory that was asked for no file (the path is still
  // named, as the run shows it).
  void setDiscard(bool discard) {
    close();
    discard_ = discard;
  }
  const std::string& path() const { return path_; }
  // Creates (or empties) the file; false with `error` when it cannot.
  bool create(std::string& error);
  // Opens for appending unless it is open already.
  bool append(std::string& error);
  void close();
  bool isOpen() const { return handle_ != 0; }

  void write(std::string_view line);
  void write(const ReportLine& line);

 private:
  TextFiles& files_;
  std::string path_;
  int handle_ = 0;
  bool discard_ = false;
};

class CheckRun {
 public:
  CheckRun(CrystalModel& model, const ElementDataTable& elementTable, const EquivalentPositionTable& positionTable,
           Form& window, Platform& desktop, ReportFile& reportFile, OutputMode outputMode, std::string folder)
      : m(model), elements(elementTable), positions(positionTable), form(window), platform(desktop),
        report(reportFile), mode(outputMode), workingFolder(std::move(folder)) {}

  CrystalModel& m;
  const ElementDataTable& elements;
  const EquivalentPositionTable& positions;
  Form& form;
  Platform& platform;
  ReportFile& report;
  OutputMode mode;
  std::string workingFolder;
  std::string inputFileName;  // the clicked file, without folder
  std::string inputExt;       // the text after the last "." of the name

  // The error reporter: counts the message, keeps it in the error list (at
  // most kMaxErrors; later ones are still shown) and adds it to List2.
  void SbErr(std::string_view ErrTxt);
  void list1(std::string_view line) { form.listAdd(lumet::kInfoList, line); }
  void list2(std::string_view line) { form.listAdd(lumet::kWarnings, line); }

  // Opens the report for appending, reporting a failure once per run.
  bool openReport();
  // Writes a line (or report line) to the open report; nothing when closed.
  void write(std::string_view line) { report.write(line); }
  void write(const ReportLine& line) { report.write(line); }

  // The element data row of an element number; nullptr for 0 or unknown.
  const ElementData* element(int number) const { return elements.entry(number); }

 private:
  bool reportErrorShown_ = false;
};

}  // namespace lyrd::checker
