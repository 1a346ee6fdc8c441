// Shared by the fuzz targets: the input bytes as the lines a text file gives,
// a query sink that drops everything, and the shipped reference tables read
// once per process from the data folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "query/query_sink.h"
#include "shared/tables/element_data.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_table.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::fuzz {

using query::SilentSink;

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The lines of the bytes as TextFiles::readLine gives them: split at LF, a CR
// before the LF dropped, a last line without LF kept, an empty file no lines.
inline std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Drops every line; a fixed date and time keep the headings alike from run to run.
class NullQuerySink : public SilentSink {
 public:
  NullQuerySink() : SilentSink("2026/12/20", "10:00:00") {}
};

inline std::string dataPath(const char* name) { return std::string(LYRD_DATA_DIR) + "/" + name; }

inline std::vector<std::string> shippedLines(const char* name) {
  std::vector<std::string> lines;
  std::string error;
  if (!readAllLines(dataPath(name), lines, error)) {
    std::fprintf(stderr, "fuzz target: %s\n", error.c_str());
    std::abort();
  }
  return lines;
}

inline const SpaceGroupTable& shippedSpaceGroups() {
  static const SpaceGroupTable table = [] {
    SpaceGroupTable t;
    t.parse(shippedLines("hmskr.txt"));
    return t;
  }();
  return table;
}

inline const JournalCodeTable& shippedJournals() {
  static const JournalCodeTable table = [] {
    JournalCodeTable t;
    t.parse(shippedLines("Code-N.txt"));
    return t;
  }();
  return table;
}

inline const EquivalentPositionTable& shippedPositions() {
  static const EquivalentPositionTable table = [] {
    EquivalentPositionTable t;
    t.loadLines(shippedLines("SPGR.txt"));
    return t;
  }();
  return table;
}

inline const ElementDataTable& shippedElements() {
  static const ElementDataTable table = [] {
    ElementDataTable t;
    t.parse(shippedLines("ATMDAT2.txt"));
    return t;
  }();
  return table;
}

}  // namespace lyrd::fuzz
