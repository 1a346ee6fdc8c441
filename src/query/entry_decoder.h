// Decoding of the database's record lines into the StructureEntry, and the
// name normaliser ModOrg.
#pragma once
#include <string>
#include <string_view>

#include "query/query_sink.h"
#include "shared/conventions/pi.h"
#include "query/structure_entry.h"

namespace lyrd {
struct JournalCodeTable;
class EquivalentPositionTable;
}  // namespace lyrd

namespace lyrd::query {

// The reference tables the decoder looks into; either may be absent, and then
// the journal CODEN or the equivalent positions are simply not filled in.
struct DecodingTables {
  const JournalCodeTable* journals = nullptr;
  const EquivalentPositionTable* positions = nullptr;
};

// Decodes one record line WMD into `entry`. Lines of other entries are not
// told apart here: the caller hands over the lines of one entry.
void StoreMF(StructureEntry& entry, std::string_view WMD, const DecodingTables& tables, QuerySink& sink);

// Looks the entry's spaceGroupSymbol (trimmed) up in the table by the query
// program's rule and, when found, fills equivalentPositions and
// equivalentPositionCount. A block of more than 192 positions keeps the first
// 192; a block cut short by the end of the file keeps the lines it has. Both
// are reported through `sink.error`.
void lookUpEquivalentPositions(StructureEntry& entry, const EquivalentPositionTable* table, QuerySink& sink);

// Normalises an author name or affiliation in place: blanks after "." and
// ",", stop words dropped, words capitalised, country codes in capitals.
void ModOrg(std::string& OgW);

// pi squared in single precision (9.869588): U = B / 8 / PiSquared.
inline constexpr float PiSquared = static_cast<float>(kProgramPi * kProgramPi);

// A displacement parameter B as U, with four decimals ("1.000" gives "0.0127").
std::string thermalBToU(std::string_view B);

// The messages shown at the list bounds.
inline constexpr std::string_view kAtomLimitMessage = "No. of Atoms exceeds limit of 599";
inline constexpr std::string_view kAnisoLimitMessage = "Number of Anisotropic Atoms exceeds limit of 299";

}  // namespace lyrd::query
