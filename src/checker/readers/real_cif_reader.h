// CIFs from elsewhere (journals, structure databases, refinement programs),
// read with gemmi's CIF parser into the same CrystalModel as RdCIF fills,
// with List1 lines in RdCIF's style. Files in the query program's own
// layout stay with RdCIF, so that their reports do not change.
//
// Every data block that holds atom sites is a structure of its own: with
// several, a prompt asks which one to check (its number or name, default 1)
// and the report is named after the block.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_run.h"

namespace lyrd::checker {

// Whether a CIF is in the query program's own layout: its first line that
// is not blank (only blanks or tabs) is "data_" + an accession number of 1 to
// 8 letters and digits + ".cif", with nothing after it but blanks or tabs,
// and the next such line begins with "_journal_coden" and a blank, as the
// query program's CIF writer writes them.
bool isOwnCifLayout(const std::vector<std::string>& lines);

enum class RealCifRead {
  Read,        // the chosen block is in the model
  Unparsable,  // gemmi could not parse the file (the message is recorded)
  Stopped,     // the block prompt was cancelled or named no block (recorded)
};

// Reads the lines of a CIF from elsewhere into run.m.
RealCifRead readRealCif(CheckRun& run, const std::vector<std::string>& lines);

// The chemical formula of a CIF formula text (_chemical_formula_sum or
// _chemical_formula_moiety) in the form the formula parser takes: element
// groups joined by "-", moieties by ",", a multiplier before "(" followed by
// a blank; charges ("+", "2-", "3+)") are dropped.
std::string cifFormulaText(std::string_view text);

// The element symbol of a CIF type symbol, charges and suffixes dropped
// ("Fe3+" gives Fe, "O2-" gives O, "Ow" gives O, "Cl1-" gives Cl); "" when it
// begins with no element symbol.
std::string typeSymbolElement(std::string_view type);

// A block name as part of a file name: characters other than letters,
// digits, "-" and "_" become "_".
std::string blockNameForFile(std::string_view name);

}  // namespace lyrd::checker
