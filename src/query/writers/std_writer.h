// The STD report: the query program's own text form of one decoded entry,
// label " = " value lines in a fixed order, read back by the checker.
#pragma once
#include <string>
#include <string_view>

#include "query/query_sink.h"
#include "query/structure_entry.h"

namespace lyrd::query {

// Writes the report of `entry` (after WSIGMA) to sink.fileLine and its
// listing to sink.listLine. The five texts are the entry's code fields:
// substance types, structure type, structural characters, physical
// properties and property data. Changes texts of the entry in place.
void SbOutP(StructureEntry& entry, std::string_view TpSub, std::string_view TpStr, std::string_view ChStr,
            std::string_view Prpty, std::string_view PData, QuerySink& sink);

// The same with the entry's own code fields.
void SbOutP(StructureEntry& entry, QuerySink& sink);

// The case repair of a formula written in capitals: MG-SI2-O4 gives Mg-Si2-O4.
void repairFormulaCase(std::string& formula);

// The texts of the classification codes ("1 " is "Element"); empty for a
// code that is not in the table.
std::string_view substanceTypeText(std::string_view code);
std::string_view structureTypeText(std::string_view code);
std::string_view structuralCharacterText(std::string_view code);
std::string_view physicalPropertyText(std::string_view code);
std::string_view propertyDataText(std::string_view code);

}  // namespace lyrd::query
