// Atom labels against the chemical formula, for a CIF whose atom sites give
// no type symbols and so are read by their labels: a label that reads as an
// element the formula lacks is a finding, and a water label ("Wat1", "OW3",
// the convention of mineral databases) is read as oxygen when the formula
// holds O and no W, where its first letters would read as tungsten.
#pragma once
#include <string_view>

namespace lyrd::checker {

inline constexpr int kOxygen = 8;
inline constexpr int kTungsten = 74;

// Whether a label begins as a water oxygen's does: "Wat" or "OW" in any case.
bool isWaterLabel(std::string_view label);

// The element a label is read as, given the element its letters give
// (`read`) and whether the formula holds O and W: oxygen for a water label
// read as W when the formula has O and not W; else `read`.
int labelElementAgainstFormula(std::string_view label, int read, bool formulaHasOxygen, bool formulaHasTungsten);

}  // namespace lyrd::checker
