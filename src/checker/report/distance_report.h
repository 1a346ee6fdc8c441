// The report's sections after the distance stage (OutP): the atom
// coordinates, the table of atom radii and one neighbour block per atom; and
// List1's items of every input atom's nearest neighbours.
//
// A value wider than its field (an atom number from 1000 on in a block head,
// a label longer than five characters, a label and number longer than nine
// in List1) is written whole: the rest of its line moves right by the excess.
#pragma once
#include <string>
#include <vector>

#include "checker/check_run.h"

namespace lyrd::checker {

// Writes the sections by the output mode and fills List1. On entry the
// report is open for appending; on return it is closed.
void OutP(CheckRun& run);

// The atom radii table of the elements spElem[1..NoAtomSp] (elements from
// 105 on have no line).
void PrintR(CheckRun& run, int NoAtomSp);

// The neighbour block of atom i: a blank line and four lines (atom numbers,
// labels, distances, codes) of the first 12 neighbours.
void PrintD(CheckRun& run, int i);

// The lines of PrintD(i), without writing them.
std::vector<std::string> neighbourBlock(const CrystalModel& m, int i);
// The same lines written into `lines`, reusing their room (the maximum
// listing writes a block for every atom).
void neighbourBlockInto(const CrystalModel& m, int i, std::vector<std::string>& lines);

// List1's items of input atom m: the atom item and one item per neighbour,
// at most 25, to the first empty column of its row.
std::vector<std::string> neighbourItems(const CrystalModel& m, int atom);

}  // namespace lyrd::checker
