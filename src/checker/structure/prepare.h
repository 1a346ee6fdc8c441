// Preparation and consistency checks: the report file's name, the cell rules
// of the crystal system, the volume, the element of each atom, the
// equivalent positions; after the expansion the formula and Z check
// (CompForm) and the density check (ChkDensity). The report sections these
// stages write are in report/heading.h.
#pragma once
#include <string_view>

#include "checker/check_run.h"

namespace lyrd::checker {

// Parses chemFormula with the checker's copy of the formula parser into m.formula.
void ChkForm(CheckRun& run);
// Names the report and writes its heading, checks the cell, computes the
// volume, finds each input atom's element, brings the coordinates into the
// cell, writes the input section and builds the symmetry operations.
void Prepare(CheckRun& run);
// The cell constants against their ranges and the rules of the crystal
// system that the space-group number gives.
void ChkCell(CheckRun& run, float a, float b, float c, float alpha, float beta, float gamma);
// The element number of a label's symbol; 0 (reported) when the table has none.
int AtomSymbol(CheckRun& run, std::string_view atomSym);
// The formula of the unit cell's atoms against the chemical formula; settles
// Z when it is missing or differs. Closes the report.
void CompForm(CheckRun& run);
// The density of the cell's atoms against the measured or the author's
// calculated density.
void ChkDensity(CheckRun& run);

}  // namespace lyrd::checker
