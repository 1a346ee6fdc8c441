// Values and texts of a CIF as the database writes them: a number becomes
// its value text and an uncertainty text ("5.4312(4)" gives "5.4312" and
// "0.0004", the form in which the query program joins them again), a text
// becomes plain ASCII on one line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lyrd::cif2orsdb {

struct CifNumber {
  bool present = false;   // false for "?", "." and texts that are no number
  std::string text;       // the value as written, without its uncertainty
  std::string esd;        // "0.0004"; empty when none is given
  bool esdTooLarge = false;  // an uncertainty of 1 or more in the last places
  int decimals = 0;       // digits after the point of `text`
  double value = 0;
};

// Reads a CIF value. Fractions (1/3) become decimals, exact where they end
// within six places ("0.5", "0.125") and six places otherwise ("0.333333");
// exponents are written out ("1.5e-3" gives "0.0015").
CifNumber parseCifNumber(std::string_view raw);

// Brings a number's text to at most `width` characters by dropping
// decimals (rounding half to even, the uncertainty rounded to the new last
// place and at least 1 there). Returns false when even no decimals fit;
// `changed` tells whether anything was rounded.
bool fitNumber(CifNumber& n, std::size_t width, bool& changed);

// The number as a text with `decimals` places, rounded half to even.
std::string decimalsText(double v, int decimals);

// Plain ASCII on one line: CIF markup (\"o, \a, ~, ^) and UTF-8 letters
// with accents are turned into ASCII letters or words, line breaks and runs
// of blanks into one blank. `replaced` counts characters that had no ASCII
// form and became "?".
std::string asciiText(std::string_view s, int& replaced);

// Where the piece of `text` that begins at `pos` and may reach `end` ends
// (pos < cut <= end).
using PieceEnd = std::size_t (*)(const std::string& text, std::size_t pos, std::size_t end);

// Splits a text into pieces of at most `first` characters for the first
// piece and `rest` for the others, each ended where `pieceEnd` says.
std::vector<std::string> splitPieces(const std::string& text, std::size_t first, std::size_t rest,
                                     PieceEnd pieceEnd);

// Splits a text into pieces as splitPieces does, at blanks where possible;
// each later piece starts with the blank it was split at, so that joining
// the pieces without a separator gives the text again.
std::vector<std::string> splitText(const std::string& text, std::size_t first, std::size_t rest);

}  // namespace lyrd::cif2orsdb
