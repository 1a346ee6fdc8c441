// Normalised space-group symbols, as the query program's decoder stores them,
// its space-group questions compare them and the checker's CIF reader forms
// them of a file's symbol: no blanks, every capital after the first character
// made small, the cubic 3 with its bar, and the setting key
// appended after one blank (R3 H becomes "R3 h", Fd3m with C "Fd-3m C").
#pragma once
#include <string>
#include <string_view>

namespace lyrd {

// Normalises `symbol` in place with the setting key `key` (one character
// "C", "N", "r", "h", "R", "H", or anything else for none).
void SBSpg(std::string& symbol, std::string_view key);

}  // namespace lyrd
