// What one check run found, as values: the verdicts of the consistency
// checks, the counts of the contact stages and the messages by kind. The run
// fills it as it goes; the batch table, the JSON and the database summary
// read it, so no front end has to read a message text back.
//
// Further checks add a member of their own type here (declared in the header
// of the stage that fills it), each empty until its stage runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "checker/structure/symmetry_stage.h"
#include "checker/structure/displacement_check.h"

namespace lyrd::checker {

enum class CheckVerdict : std::uint8_t { NotChecked, Ok, Mismatch };

// The cell volume given against the one computed from the constants.
struct VolumeOutcome {
  CheckVerdict verdict = CheckVerdict::NotChecked;
  float given = 0;     // VoluAuth
  float computed = 0;  // VoluCalc
};

// The density given (Dm, else the author's Dc) against the editor's Dc.
struct DensityOutcome {
  enum class Against : std::uint8_t { None, Measured, AuthorCalculated };
  CheckVerdict verdict = CheckVerdict::NotChecked;
  Against against = Against::None;
  float given = 0;
  float computed = 0;  // Dc(Editor)
};

// The Z the file gave against the one the formula check estimated.
struct ZOutcome {
  enum class Kind : std::uint8_t {
    NotEstimated,  // the formula gives no atoms
    Agrees,        // given and equal to the estimate
    Estimated,     // none given (0): the estimate is used
    Replaced,      // given, differs from the estimate, which is used
  };
  Kind kind = Kind::NotEstimated;
  float given = 0;
  float estimated = 0;

  // The Z the run went on with.
  float used() const { return kind == Kind::Estimated || kind == Kind::Replaced ? estimated : given; }
};

// The formula from the atom list against the chemical formula times Z.
struct FormulaOutcome {
  CheckVerdict verdict = CheckVerdict::NotChecked;  // NotChecked: no atoms read
  std::string fromAtoms;
  std::string fromFormula;
};

// A message of the error list by what it tells.
struct RunMessage {
  enum class Kind : std::uint8_t { Error, Warning, Note };
  Kind kind = Kind::Note;
  std::string text;
};

struct CheckOutcome {
  // The run went through (it did not stop at the input-type or first-line
  // check, and its file could be opened).
  bool read = false;
  // The reader took a cell constant or an atom from the input.
  bool tookCellOrAtoms = false;
  int cellAtoms = 0;
  VolumeOutcome volume;
  DensityOutcome density;
  ZOutcome z;
  FormulaOutcome formula;
  int shortBonds = 0;
  int warningContacts = 0;
  int molecules = 0;
  std::vector<RunMessage> messages;
  SymmetryOutcome symmetry;
  DisplacementOutcome displacement;  // the displacement parameters and the rigid-bond test
};

// The number of messages of `kind`.
inline int messageCount(const CheckOutcome& outcome, RunMessage::Kind kind) {
  int n = 0;
  for (const RunMessage& m : outcome.messages) n += m.kind == kind;
  return n;
}

}  // namespace lyrd::checker
