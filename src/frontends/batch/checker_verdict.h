// The checker as the batch modes run it: one checker per worker thread (its
// own window model, desktop, reference tables and report file, so runs on
// different threads share nothing), and the verdict of one run.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "checker/lumet_program.h"

namespace lyrd::checker {

// The answers of the batch's desktop and the settings every run uses.
struct CheckerSettings {
  std::string dataFolder;
  std::string mode = "minimum";  // none, minimum, standard or maximum
  std::string range = "5.0";     // txtBondSearch
  bool surroundings = true;      // the answer for cells of more than 300 atoms
};

// What the table, the JSON and the summary say of one run.
struct Verdict {
  std::string file;
  bool read = false;
  int cellAtoms = 0;
  float z = 0;
  std::string volume, density;  // "ok", "mismatch" or "-"
  int shortBonds = 0, warnings = 0, molecules = 0, errors = 0;
  bool zReplaced = false;   // the formula check put its own Z in place
  bool hasErrors = false;   // List2 shows an error or an overflow
  std::vector<std::string> warningsShown;  // List2 of the run
};

// One started checker: the window's start-up answered and START pressed in
// the output mode of the settings.
class BatchChecker {
 public:
  explicit BatchChecker(const CheckerSettings& settings);
  ~BatchChecker();

  // What List2 showed at start-up (problems with tables or folders).
  const std::vector<std::string>& startUpMessages() const { return startUp_; }
  const std::string& workingFolder() const;

  // The rows of a click on `file` of the working folder (a file not listed
  // there is not read): one, or one per data block of a CIF of several (named
  // file:block), or with a `block` number or name only the row of that block.
  std::vector<Verdict> checkFile(const std::string& file, const std::string& block = {});
  // A run on record lines held in memory, as the file `name` holding them.
  Verdict checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport);

 private:
  Verdict verdictOfRun(const std::string& name);
  // One click on `file` with `blockAnswer` for the block question; false
  // when the file is not in the working folder.
  bool runFile(const std::string& file, const std::string& blockAnswer);

  class Desktop;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<LumetProgram> program_;
  std::string range_;
  std::vector<std::string> startUp_;
};

// The number of cores (at least 1).
int coreCount();
// A text as a JSON string.
std::string jsonText(std::string_view s);
// The column heads of the verdict table, the name column `width` wide under `first`.
std::string verdictTableHead(std::size_t width, const char* first = "file");
// One row of the verdict table.
std::string verdictTableRow(const Verdict& v, std::size_t width);
// The members of a verdict's JSON object after its name ("file" or "entry").
std::string verdictJsonMembers(const Verdict& v);

}  // namespace lyrd::checker
