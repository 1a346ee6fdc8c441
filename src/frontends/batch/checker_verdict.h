// The checker as the batch modes run it: one Checker per worker thread (its
// own model, reference tables and report file, so runs on different threads
// share nothing), called through the checker's seam with the batch's own
// sink and answers; and the table row and JSON object of one run, read from
// the run's typed outcome.
#pragma once
#include <exception>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_outcome.h"

namespace lyrd::checker {

class Checker;

// The answers of the batch and the settings every run uses.
struct CheckerSettings {
  std::string dataFolder;
  std::string mode = "minimum";  // none, minimum, standard or maximum
  std::string range = "5.0";     // txtBondSearch
  bool surroundings = true;      // the answer for cells of more than 300 atoms
  // Without a data folder the files are paths (absolute, or relative to the
  // current folder) and each report is written beside its file.
  bool filesAnywhere() const { return dataFolder.empty(); }
  std::string reportFolder;  // --out: every report written there instead
};

// What the table, the JSON and the summary say of one run: its name, what
// the run found, and what List2 showed.
struct Verdict {
  std::string file;
  CheckOutcome outcome;
  std::vector<std::string> warningsShown;  // List2 of the run
  // What the health page shows of the run besides the outcome.
  std::string formula, spaceGroup;
  int spaceGroupNumber = 0;
  std::vector<std::string> shortBondPairs;  // element pairs ("O-Si"), one a short bond
  std::vector<std::string> unexplainedPairs;  // element pairs, one a warning contact of no known cause
  std::string reportPath;                   // the report the run wrote (native path); empty when none
  double seconds = 0;                       // the time of the check
};

// One started checker: its tables read, the working folder of the settings'
// data folder listed once, the output mode of the settings.
class BatchChecker {
 public:
  explicit BatchChecker(const CheckerSettings& settings);
  ~BatchChecker();

  // What the window's List2 would show at start-up (problems with tables or folders).
  const std::vector<std::string>& startUpMessages() const { return startUp_; }
  // Whether ATMDAT2.txt gave element data: without them no run can check an atom.
  bool hasElements() const;
  const std::string& workingFolder() const;

  // The rows of checking `file` of the working folder as a click in File 1
  // would (a file not listed there is not read): one, or one per data block
  // of a CIF of several (named file:block), or with a `block` number or name
  // only the row of that block. A check that throws gives one row, not
  // read, with the reason after the lines List2 showed so far.
  std::vector<Verdict> checkFile(const std::string& file, const std::string& block = {});
  // A run on record lines held in memory, as the file `name` holding them
  // (a run that throws as above).
  Verdict checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport);

 private:
  std::vector<Verdict> checkFileRuns(const std::string& file, const std::string& block);
  Verdict stopped(const std::string& name, const std::exception& e);
  class Sink;
  // One run on `file` with `blockAnswer` for the block question; false
  // when the file is not in the working folder.
  bool runFile(const std::string& file, const std::string& blockAnswer);
  Verdict verdictOfRun(const std::string& name);
  // Whether File 1 would list `file`: the folder is listed once, and again
  // only for a name that listing lacks (a file written since).
  bool listed(const std::string& file);

  // A file given by its path: the run in its folder, the rows named by the path.
  std::vector<Verdict> checkPath(const std::string& path, const std::string& block);

  std::unique_ptr<Checker> checker_;
  std::unique_ptr<Sink> sink_;
  std::string range_;
  std::vector<std::string> startUp_;
  std::vector<std::string> files_;  // the working folder as File 1 lists it, sorted
  bool anywhere_ = false;           // files are paths, each run in its file's folder
};

// The number of cores (at least 1).
int coreCount();
// A text as a JSON string. Bytes that are not UTF-8 are written as \u00XX
// of the byte (valid UTF-8 is kept as it is, so such an escape always
// stands for one raw byte of the text).
std::string jsonText(std::string_view s);
// The column heads of the verdict table, the name column `width` wide under `first`.
std::string verdictTableHead(std::size_t width, const char* first = "file");
// One row of the verdict table.
std::string verdictTableRow(const Verdict& v, std::size_t width);
// The members of a verdict's JSON object after its name ("file" or "entry").
std::string verdictJsonMembers(const Verdict& v);
// The symmetry check as a JSON object: {"findings": [{"kind": K, "text": T}, ...],
// "reducedCell": [a, b, c, alpha, beta, gamma]} (null without a reduced cell).
std::string symmetryJson(const SymmetryOutcome& s);
// `, "tables": {NAME: FOLDER, ...}` for the reference tables of `names` that
// are read from elsewhere than the current folder; "" when all are here.
std::string tableOriginsJson(std::initializer_list<const char*> names);
// The texts of the verdicts in the table and the JSON: "ok", "mismatch", "-".
const char* verdictText(CheckVerdict v);

}  // namespace lyrd::checker
