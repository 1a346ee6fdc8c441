// What the three readers share: the bounds of the atom list and of the
// equivalent positions, each stop reported once per run through the error
// list, so that no reader writes past a list's end.
#pragma once
#include <string>
#include <string_view>

#include "checker/check_run.h"

namespace lyrd {

inline constexpr std::string_view kAtomOverflowMessage = "Overflow: NoAtom > 2000";
inline constexpr std::string_view kEquivPosOverflowMessage = "Overflow: NoEquivPos > 192";

// The number of the next input atom, or 0 when the atom list is full (the
// overflow message is then recorded, once per run). The caller counts the
// atom (noAtomIn) only when it gets a number.
int nextInputAtom(CheckRun& run);

// Stores `position` as the next entry of equivPos; false (and the overflow
// message, once per run) when all 192 entries are taken.
bool addEquivPos(CheckRun& run, std::string position);

// Sets the atom fields every reader sets alike for input atom n.
void markInputAtom(Atom& a, int n);

}  // namespace lyrd
