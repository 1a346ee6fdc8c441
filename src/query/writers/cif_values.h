// How the CIF writer puts a value after its data name so that any CIF 1.1
// reader takes it back unchanged: bare, between quotes, or as a text field.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lyrd::query {

// True when `v` can stand bare: not empty, no blank or tab, not beginning with
// a character CIF reserves (_ # $ ' " [ ] ;), and no reserved word (data_...,
// save_..., loop_, global_, stop_).
bool isBareCifValue(std::string_view v);

// `v` between quotes: single quotes when it holds no "'", double quotes when
// it holds a "'" but no "' " and no '"'; nullopt when no quotes can hold it
// and it needs a text field.
std::optional<std::string> quotedCifValue(std::string_view v);

enum class CifQuote {
  Bare,     // as it stands, quoted only where CIF requires it
  IfBlank,  // quoted when it contains a blank
  Always,   // always quoted
};

// The token written after a data name on its line; nullopt when the value
// needs a text field. Bare and IfBlank values are trimmed first, and an empty
// one is the CIF "unknown" value "?".
std::optional<std::string> cifToken(std::string_view v, CifQuote mode);

// One value of a loop row as the writer lays it out (padded to its width):
// kept as it is when its trimmed text can stand bare, "?" padded to the same
// width when it is blank, otherwise quoted (or, when no quotes can hold it,
// a text field on lines of its own: the result then holds line breaks).
std::string cifLoopValue(std::string_view piece);

}  // namespace lyrd::query
