// The symmetry section of a run: the operations as a group and against the
// names of the file, symmetry the structure has beyond its operations
// (spglib), the metric symmetry of the cell and its reduced cell, written to
// List 1, List 2 and a section after the report's last one. Runs after the
// cell is built; what the reader found before (a CIF's list that is not a
// group, a setting guessed) comes with the model.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "checker/structure/symmetry_findings.h"

namespace lyrd::checker {

class CheckRun;  // check_run.h holds the outcome, and so this header

struct SymmetryOutcome {
  bool checked = false;  // the stage ran (the run read its file)
  std::vector<SymmetryFinding> findings;
  int groupNumber = 0;     // the group the operations form (0: not a group, or none tabulated)
  int cellOperations = 0;  // its operations in the cell, centring included
  bool hasReducedCell = false;
  std::array<double, 6> reducedCell{};  // a, b, c in ångström, alpha, beta, gamma in degrees
  // "consistent", or the short name of the first finding.
  std::string shortName() const;
};

// A constant of the reduced cell as the run shows it: a length to 4
// decimals, an angle (k of 3 to 5) to 3, as a plain number text.
std::string reducedCellText(const SymmetryOutcome& s, std::size_t k);

// Tolerances of the search for missed symmetry, in ångström.
inline constexpr double kMissedSymmetryTolerances[] = {0.01, 0.1};

// What a checker keeps from one run's symmetry check for the next: the
// verdicts on operation lists it reached (operation_verdict.h). One serves
// one thread.
class OperationVerdictMemo;
class SymmetryMemory {
 public:
  SymmetryMemory();
  ~SymmetryMemory();
  SymmetryMemory(const SymmetryMemory&) = delete;
  SymmetryMemory& operator=(const SymmetryMemory&) = delete;
  OperationVerdictMemo& verdicts() { return *verdicts_; }

 private:
  std::unique_ptr<OperationVerdictMemo> verdicts_;
};

// The stage; with a memory, what it concluded for an earlier run's
// operation list and names is taken from there (the same conclusion).
void checkSymmetry(CheckRun& run, SymmetryOutcome& out, SymmetryMemory* memory = nullptr);

}  // namespace lyrd::checker
