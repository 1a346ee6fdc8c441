// RdCIF: one line of a CIF into the CrystalModel. Loops and text fields are
// read by the reader itself from the input lines. Decompose splits a text
// into blank-separated words.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_run.h"
#include "checker/readers/input_lines.h"

namespace lyrd {

// What the reader keeps between the lines of one file; one per run.
struct CifReaderState {
  bool typeSymbols = false;  // the atom loop named the elements (_atom_site_type_symbol)
  bool haveMoiety = false;   // _chemical_formula_moiety was given
  std::string formulaSum;    // _chemical_formula_sum, used when no moiety is given
};

void RdCIF(CheckRun& run, std::string_view Record, InputLines& input, CifReaderState& state);

// At most 100 words of the first 500 characters of `text`.
std::vector<std::string> Decompose(std::string_view text);

// Called by the run driver after the last line: settles what needs the
// whole file (the formula from _chemical_formula_sum when no moiety came).
void finishCif(CheckRun& run, CifReaderState& state);

}  // namespace lyrd
