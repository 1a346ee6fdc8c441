// What the symmetry check found, as values the report, the batch table, the
// JSON and the database summary read: each finding's kind (its short name
// is what scripts rely on) and its text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lyrd::checker {

enum class SymmetryFindingKind : std::uint8_t {
  OperationsNotAGroup,
  OperationsAgainstName,
  MissedSymmetry,
  MetricSymmetry,
  SettingGuessed,
  NameNotUnderstood,
};

// "operations-not-a-group", "operations-against-name", "missed-symmetry",
// "metric-symmetry", "setting-guessed", "name-not-understood".
const char* findingKindName(SymmetryFindingKind kind);

struct SymmetryFinding {
  SymmetryFindingKind kind = SymmetryFindingKind::OperationsNotAGroup;
  std::string text;
};

// What a reader found of the file's symmetry before the cell was built (a
// CIF from elsewhere: its list and its names as given), for the check.
struct SymmetryInput {
  bool listJudged = false;  // the reader judged the operation list as given
  std::string hall, hm, number;
  std::vector<SymmetryFinding> findings;
};

}  // namespace lyrd::checker
