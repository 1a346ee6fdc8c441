// CIF chemical formulas in the database's formula language: element symbols
// joined by "-", the amount after each symbol (none for 1), parentheses with
// a factor after them, and comma-separated parts, each with an optional
// factor and one blank before it. "Al2 O3" gives Al2-O3; the moiety
// "C18 H21 Gd N3 O12 P3, 6(H2 O)" gives C18-H21-Gd-N3-O12-P3,6 H2-O.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lyrd::cif2orsdb {

struct FormulaText {
  bool ok = false;
  std::string text;
  std::map<std::string, double> amounts;  // by element symbol
  std::vector<std::string> problems;      // items left out, and why
};

// A CIF sum formula ("Ca5 (Si1.5 S1.5) O12 F"); elements must be known.
FormulaText sumFormula(std::string_view cif);
// A CIF moiety formula; ok only when every part is a plain list of
// elements, optionally as n(...).
FormulaText moietyFormula(std::string_view cif);

// Pieces of a formula for records of `first` and then `rest` characters,
// cut only after a "-" or a ",", never at a blank (the programs join the
// pieces without a separator and trim the result).
std::vector<std::string> splitFormula(const std::string& formula, std::size_t first, std::size_t rest);

}  // namespace lyrd::cif2orsdb
