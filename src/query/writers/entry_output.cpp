#include "query/writers/entry_output.h"

#include "query/writers/cif_writer.h"
#include "query/writers/std_writer.h"
#include "query/writers/value_format.h"

namespace lyrd::query {

void writeExtractedEntry(StructureEntry& entry, EntryFormat format, std::string_view accession, QuerySink& sink) {
  if (format == EntryFormat::STD) {
    WSIGMA(entry, sink);
    SbOutP(entry, sink);
    return;
  }
  // FrmCS works on a copy, so the entry's own formula stays as decoded.
  std::string FMW = entry.chemicalFormula;
  FrmCS(FMW, sink);
  WSIGMA(entry, sink);
  CIFOut(entry, FMW, accession, sink);
}

void writeSearchedEntry(StructureEntry& entry, EntryFormat format, QuerySink& sink) {
  if (format == EntryFormat::STD) {
    writeExtractedEntry(entry, format, entry.accessionNumber, sink);
    return;
  }
  WSIGMA(entry, sink);
  std::string FMW = entry.chemicalFormula;
  FrmCS(FMW, sink);
  CIFOut(entry, FMW, entry.accessionNumber, sink);
}

void decodeEntry(StructureEntry& entry, const std::vector<std::string>& lines, const DecodingTables& tables,
                 QuerySink& sink) {
  entry.clear();
  for (const std::string& line : lines)
    if (line.empty() || line[0] != '*') StoreMF(entry, line, tables, sink);
}

void RecordingSink::error(std::string_view text) {
  errors.emplace_back(text);
  std::string line = "SbErr at ACSS= ";
  line += text;
  line += ' ';
  if (entry) line += entry->accessionNumber;
  list.push_back(std::move(line));
}

std::string RecordingSink::fileText() const {
  std::string text;
  for (const std::string& line : file) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string decodeAndWrite(const std::vector<std::string>& lines, EntryFormat format, const DecodingTables& tables,
                           RecordingSink* details) {
  RecordingSink own;
  RecordingSink& sink = details ? *details : own;
  StructureEntry entry;
  // Set before decoding, so that errors raised while lines are read can name the entry.
  sink.entry = &entry;
  decodeEntry(entry, lines, tables, sink);
  writeExtractedEntry(entry, format, entry.accessionNumber, sink);
  // The entry is local, and a caller's sink outlives it.
  sink.entry = nullptr;
  // A reused `details` sink still holds its earlier file lines, and they are returned too.
  return sink.fileText();
}

}  // namespace lyrd::query
