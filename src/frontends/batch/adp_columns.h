// What the batch modes show of a run's displacement outcome: the table's
// "adp" column (findings of the atoms and flagged bonds, "-" when the file
// gives no displacement parameters), the JSON member "adp" and the lines of
// the database summary (entries with each finding).
#pragma once
#include <array>
#include <ostream>
#include <string>
#include <utility>

#include "checker/structure/displacement_check.h"

namespace lyrd::checker {

std::string adpTableHead();
std::string adpTableCell(const DisplacementOutcome& adp);
// ", \"adp\": {\"atoms\": [...], \"bonds\": [...]}"
std::string adpJsonMember(const DisplacementOutcome& adp);

// Entries with each finding, for the database summary.
struct AdpSummary {
  static constexpr std::size_t kKinds = 6;  // the five atom findings, then flagged bonds
  std::array<long, kKinds> entries{};
  void add(const DisplacementOutcome& adp);
  // The lines' labels and JSON keys, in order.
  static const std::array<std::pair<const char*, const char*>, kKinds>& items();
};

}  // namespace lyrd::checker
