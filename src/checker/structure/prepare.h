// Preparation and consistency checks: the report heading and input section,
// the cell rules of the crystal system, the volume, the element of each
// atom, the equivalent positions; after the expansion the formula and Z
// check (CompForm) and the density check (ChkDensity).
#pragma once
#include <string_view>

#include "checker/check_run.h"

namespace lyrd {

// Parses chemFormula with the checker's copy of the formula parser into m.formula.
void ChkForm(CheckRun& run);
void Prepare(CheckRun& run);
void ChkCell(CheckRun& run, float a, float b, float c, float alpha, float beta, float gamma);
// The element number of a label's symbol; 0 (reported) when the table has none.
int AtomSymbol(CheckRun& run, std::string_view atomSym);
void Print0(CheckRun& run);
void Print1(CheckRun& run, int NATM);
void CompForm(CheckRun& run);
void ChkDensity(CheckRun& run);

}  // namespace lyrd
