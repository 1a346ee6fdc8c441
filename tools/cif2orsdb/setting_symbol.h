// The names the database gives a tabulated setting of gemmi: the symbol of
// the E0110 record and the block key of SPGR.txt.
#pragma once
#include <gemmi/symmetry.hpp>

#include <string>

namespace lyrd::cif2orsdb {

// The compact symbol ("P21/c", "Fd-3m"), or for monoclinic settings the
// short symbol where that names the same setting (a short symbol means
// unique axis b when there is one, else c, else a), else the full one
// ("P1121/b").
std::string databaseSymbol(const gemmi::SpaceGroup& sg);

// The setting's block key in SPGR.txt: its symbol with the origin-choice or
// axes letter (N, C, H, R) as the query program forms it.
std::string spgrKey(const gemmi::SpaceGroup& sg);

// The setting letter of column 39 of E0110: N or C for origin choice 1 or 2,
// H or R for hexagonal or rhombohedral axes, else a blank.
char settingKey(const gemmi::SpaceGroup& sg);

}  // namespace lyrd::cif2orsdb
