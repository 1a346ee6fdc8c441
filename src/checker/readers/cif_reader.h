// RdCIF: one line of a CIF into the CrystalModel. Loops and text fields are
// read by the reader itself from the input lines. Decompose splits a text
// into blank-separated words.
//
// Files in the query program's own layout are read as that layout asks:
// one data name and its value per line, the words of a line split at blanks.
// Real files from structure databases normally go to readRealCif; those its
// parser refuses come here, so the line reader reads them as best it can: loops are read by their
// header names (the atom sites, the equivalent positions, with rows that may
// run over several lines), quoted values and text fields are one value each,
// data names are compared without regard to case, and the newer names of the
// space-group items stand for the older ones.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_run.h"
#include "checker/readers/input_lines.h"

namespace lyrd::checker {

// What the reader keeps between the lines of one file; one per run.
struct CifReaderState {
  bool typeSymbols = false;  // the atom loop named the elements (_atom_site_type_symbol)
  bool haveMoiety = false;   // _chemical_formula_moiety was given
  std::string formulaSum;    // _chemical_formula_sum, used when no moiety is given
  // A file gemmi refused: the volume and density items that gemmi's reader
  // takes are taken here too (the query program's own layout has none that
  // its reading uses).
  bool afterSyntaxError = false;
  bool dcFromDiffrn = false;  // _exptl_crystal_density_diffrn was taken: it stands before _calc
};

void RdCIF(CheckRun& run, std::string_view Record, InputLines& input, CifReaderState& state);

// At most 100 words of the first 500 characters of `text`.
std::vector<std::string> Decompose(std::string_view text);

// Reads the atom-site loop whose header names are `headers` (lower case,
// _atom_site_label among them) from the following lines of `input`, up to
// the line that ends the loop, which is given back. Sets noAtomIn.
void CFAtom(CheckRun& run, const std::vector<std::string>& headers, InputLines& input, CifReaderState& state);

// Reads the rows of an anisotropic loop (_atom_site_aniso_label with the U,
// B or beta items, the first of these forms it gives) and keeps them to be
// matched to the sites by label when the file is read.
void CFAniso(CheckRun& run, const std::vector<std::string>& headers, InputLines& input);

// Called by the run driver after the last line: settles what needs the
// whole file (the formula from _chemical_formula_sum when no moiety came).
void finishCif(CheckRun& run, CifReaderState& state);

// The space-group symbol and setting key of a CIF value (quotes still on):
// a bare symbol, or a quoted one with its key as the last word ('Fd-3m C'),
// keeps the symbol as written; a quoted symbol with blanks ('C 1 2/c 1',
// 'R -3 :H', 'F d -3 m :2') is normalised as the query program normalises
// symbols, the suffixes :1, :2, :H, :R giving the keys N, C, h, r.
struct CifSpaceGroup {
  std::string symbol;  // with " " and the key when there is one
  std::string key;
};
CifSpaceGroup cifSpaceGroup(std::string_view word2, std::string_view word3, std::string_view line);

}  // namespace lyrd::checker
