// What every stage of a check run works with besides the CrystalModel: the
// element data and the equivalent-position table, the sink of its lines and
// the questions it asks (check_sink.h), the report file, the output mode and
// the outcome it fills. A CheckRun lives for one run; the stages are free
// functions taking it.
#pragma once
#include <string>
#include <string_view>

#include "checker/check_outcome.h"
#include "checker/check_sink.h"
#include "checker/crystal_model.h"
#include "shared/conventions/report_line.h"
#include "shared/tables/element_data.h"
#include "shared/tables/equivalent_positions.h"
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
           CheckSink& lineSink, CheckQuestions& askUser, ReportFile& reportFile, OutputMode outputMode,
           std::string folder)
      : m(model), elements(elementTable), positions(positionTable), sink(lineSink), questions(askUser),
        report(reportFile), mode(outputMode), workingFolder(std::move(folder)) {}

  CrystalModel& m;
  const ElementDataTable& elements;
  const EquivalentPositionTable& positions;
  CheckSink& sink;
  CheckQuestions& questions;
  ReportFile& report;
  OutputMode mode;
  std::string workingFolder;
  std::string reportFolder;   // where the report is written; empty: the working folder
  std::string inputFileName;  // the clicked file, without folder
  std::string inputExt;       // the text after the last "." of the name
  // What the run found, as values: each stage fills its part (see
  // check_outcome.h) where it decides it.
  CheckOutcome outcome;

  // The error reporter: counts the message, keeps it in the error list (at
  // most kMaxErrors; later ones are still shown), records it in the outcome
  // by its kind and shows it in List2. A message is an error unless its
  // caller says it is a warning or a note.
  void SbErr(std::string_view ErrTxt, RunMessage::Kind kind = RunMessage::Kind::Error);
  void list1(std::string_view line) { sink.infoLine(line); }
  void list2(std::string_view line) { sink.warningLine(line); }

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
