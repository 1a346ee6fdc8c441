// The CIF writer: one data block per entry, CIF 1.1, echoed into List1.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "query/query_sink.h"
#include "query/structure_entry.h"

namespace lyrd::query {

// Rewrites the formula FMW into the text of the moiety item: elements
// separated by blanks, a moiety's numeric factor as "(...)n" (Cu-S-O4,
// 5 H2-O gives Cu S O4, (H2 O)5). A malformed formula adds "Err: FMW = ",
// the reason, a blank and the formula to List1; FMW is then the part built.
void FrmCS(std::string& FMW, QuerySink& sink);

// Writes `entry` (after FrmCS and WSIGMA) as a CIF data block named after
// ACS to sink.fileLine, and its listing to sink.listLine. FMW is the formula
// that FrmCS rewrote. Changes texts of the entry in place.
void CIFOut(StructureEntry& entry, std::string_view FMW, std::string_view ACS, QuerySink& sink);

// One part of an equivalent position moved by half a cell ("-x" gives
// "1/2-x"); `quarterRules` adds the rules of the I and F lattices.
std::string translatedPart(std::string_view part, bool quarterRules);

// Adds the centring copies of lattice C, I or F (latticeSymbol) after the
// first `count` positions and sets `count` to the new number. Copies that
// would go past the 192 slots are dropped and reported through sink.error.
void addCentringCopies(StructureEntry& entry, int& count, QuerySink& sink);

// How a long text is cut into lines: at the last blank, at the last
// character that is not a blank, or at the last blank or ";", searching back
// from column `searchFrom`; once, or until the rest fits in `width`.
enum class BreakAt { Blank, NonBlank, BlankOrSemicolon };
std::vector<std::string> splitText(std::string_view text, std::size_t width, std::size_t searchFrom, BreakAt at,
                                   bool repeated);

}  // namespace lyrd::query
