// Water labels read as oxygen.
#include "checker/contacts/label_formula.h"

#include "shared/conventions/text.h"

namespace lyrd::checker {

bool isWaterLabel(std::string_view label) {
  // Reading past the end gives a null character, so empty or short labels fail the comparisons
  // without an index out of range.
  auto lower = [&](std::size_t k) { return k < label.size() ? toLowerLetter(label[k]) : '\0'; };
  return (lower(0) == 'w' && lower(1) == 'a' && lower(2) == 't') || (lower(0) == 'o' && lower(1) == 'w');
}

int labelElementAgainstFormula(std::string_view label, int read, bool formulaHasOxygen, bool formulaHasTungsten) {
  // With a formula holding both O and W the label stays ambiguous, and the reading as tungsten is
  // kept.
  if (read == kTungsten && isWaterLabel(label) && formulaHasOxygen && !formulaHasTungsten) return kOxygen;
  return read;
}

}  // namespace lyrd::checker
