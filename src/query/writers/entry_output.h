// Writing one decoded entry in the chosen format, in the order the
// extraction and the search call the routines (a CIF's two orders differ);
// and a sink that records what
// the decoder and the writers produce, for callers that want the text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "query/entry_decoder.h"
#include "query/query_sink.h"
#include "query/structure_entry.h"

namespace lyrd::query {

enum class EntryFormat { STD, CIF };

// The extraction's order. STD: WSIGMA, then SbOutP with the entry's code
// fields. CIF: FMW = the chemical formula, FrmCS(FMW), WSIGMA,
// CIFOut(FMW, accession).
void writeExtractedEntry(StructureEntry& entry, EntryFormat format, std::string_view accession, QuerySink& sink);

// The search's order. STD as the extraction. CIF: the uncertainties are
// joined before the formula is rewritten: WSIGMA, FMW = the chemical
// formula, FrmCS(FMW), CIFOut(FMW, the entry's accession number). Both
// orders report into List1, so the order shows.
void writeSearchedEntry(StructureEntry& entry, EntryFormat format, QuerySink& sink);

// Empties the entry and decodes the lines of one entry into it; comment
// lines ("*" in column 1) are passed over as the database scan does.
void decodeEntry(StructureEntry& entry, const std::vector<std::string>& lines, const DecodingTables& tables,
                 QuerySink& sink);

// Collects every output in memory. SbErr lines name the accession number of
// `entry` when one is set.
class RecordingSink : public QuerySink {
 public:
  void fileLine(std::string_view line) override { file.emplace_back(line); }
  void listLine(std::string_view line) override { list.emplace_back(line); }
  void error(std::string_view text) override;
  void warning(std::string_view text) override { warnings.emplace_back(text); }
  void traceLine(std::string_view line) override { trace.emplace_back(line); }
  void questionLine(std::string_view line) override { questions.emplace_back(line); }
  std::string dateText() override { return date; }
  std::string timeText() override { return time; }

  // The file lines, each ended by CR LF.
  std::string fileText() const;

  const StructureEntry* entry = nullptr;
  std::string date = "2012/04/16";
  std::string time = "12:34:56";
  std::vector<std::string> file, list, errors, warnings, trace, questions;
};

// Decodes the lines of one entry and writes it: the file's text, lines ended
// by CR LF. `details`, when given, receives the listing and the messages.
std::string decodeAndWrite(const std::vector<std::string>& lines, EntryFormat format, const DecodingTables& tables,
                           RecordingSink* details = nullptr);

}  // namespace lyrd::query
