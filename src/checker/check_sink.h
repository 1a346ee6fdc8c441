// Where a check run sends what it shows, and whom it asks. The stages call
// CheckRun's list1, list2 and SbErr; CheckRun passes each line on to a
// CheckSink, and the two questions of a run go to CheckQuestions. The
// window implements both on its form and desktop (WindowCheckSink, in
// window_check_sink.h); the batch modes have their own, which collect the
// lines and answer from the command line. No stage sees a window.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_outcome.h"

namespace lyrd::checker {

// The input form a reader takes a file in (the window ticks the option
// button of that name: CIF, or JCT for record lines).
enum class InputForm : std::uint8_t { Cif, RecordLines };

class CheckSink {
 public:
  virtual ~CheckSink() = default;
  // One line added to List 1: what was read and computed.
  virtual void infoLine(std::string_view line) = 0;
  // One line added to List 2, the warnings list, that is no message of the
  // error list (the counts of short bonds, a table's problem, ...).
  virtual void warningLine(std::string_view line) = 0;
  // A message of the error list (SbErr), with what it tells; the window
  // shows it in List 2 as it shows warningLine, in the order of the calls.
  virtual void errorListLine(std::string_view line, RunMessage::Kind kind) = 0;
  // The run's input file, by its name in the working folder (Text1).
  virtual void inputFile(std::string_view name) = 0;
  // The reader is taking the file in `form`.
  virtual void inputForm(InputForm form) = 0;
  // The formula with the phase name ("formula  phase"), and the space
  // group, as read so far (the window's Text3 and Text7).
  virtual void formulaRead(std::string_view formulaAndPhase, std::string_view spaceGroup) = 0;
  // The bond search range was no positive number: `range` is used instead
  // (the window puts it into txtBondSearch).
  virtual void bondRangeReplaced(std::string_view range) = 0;
  // The date and time texts of the report's heading.
  virtual std::string dateText() = 0;
  virtual std::string timeText() = 0;
};

class CheckQuestions {
 public:
  virtual ~CheckQuestions() = default;
  // Whether to build the surroundings of a unit cell of `cellAtoms` atoms
  // (asked only for cells of more than 300 atoms).
  virtual bool buildSurroundings(int cellAtoms) = 0;
  // The data block to check of a CIF whose blocks with atom sites are
  // `names` (two or more): a number from 1 or a name, as typed; nullopt
  // when the choice is cancelled.
  virtual std::optional<std::string> dataBlock(const std::vector<std::string>& names) = 0;
};

}  // namespace lyrd::checker
