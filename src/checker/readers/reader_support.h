// What the three readers share: the bounds of the atom list and of the
// equivalent positions, each stop reported once per run through the error
// list, so that no reader writes past a list's end.
#pragma once
#include <string>
#include <string_view>

#include "checker/check_run.h"

namespace lyrd::checker {

inline constexpr std::string_view kAtomOverflowMessage = "Overflow: NoAtom > 2000";
inline constexpr std::string_view kEquivPosOverflowMessage = "Overflow: NoEquivPos > 192";

// The number of the next input atom, or 0 when the atom list is full (the
// overflow message is then recorded, once per run). The caller counts the
// atom (noAtomIn) only when it gets a number.
int nextInputAtom(CheckRun& run);

// Stores `position` as the next entry of equivPos; false (and the overflow
// message, once per run) when all 192 entries are taken.
bool addEquivPos(CheckRun& run, std::string position);

// The longest atom label kept (element part and number together); no real
// label comes near it, and each label is repeated on every neighbour line of
// the report, so an unbounded one would make the report grow without bound.
inline constexpr std::size_t kMaxLabelLength = 64;

// Cuts the label of input atom n to kMaxLabelLength characters (never inside
// a UTF-8 sequence), with one message naming the atom; false when it was
// short enough already.
bool boundAtomLabel(CheckRun& run, Atom& a, int n);

// Completes input atom n once a reader has set its label, coordinates and
// occupancy: the label bound, and the fields every reader sets alike.
void markInputAtom(CheckRun& run, Atom& a, int n);

}  // namespace lyrd::checker
