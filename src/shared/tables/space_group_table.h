// hmskr.txt, the query program's table of space-group numbers and normalised
// symbols.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/toolkit/text_files.h"

namespace lyrd {

struct SpaceGroupRow {
  std::int16_t SpaceGroupNumber = 0;
  std::string SpaceGroupSymbol;  // may hold a blank and a setting letter ("R3 h")
};

struct SpaceGroupTable {
  static constexpr std::size_t kMaxRows = 800;
  std::vector<SpaceGroupRow> rows;
  int badRows = 0;         // rows without a blank
  bool truncated = false;  // the file held more rows than the table

  // Parses the lines of hmskr.txt: "*" lines are comments; of every other
  // line the first 14 characters, trimmed, hold the number, a blank and the symbol.
  void parse(const std::vector<std::string>& lines);
  // The first row whose symbol equals `symbol` exactly, or nullptr.
  const SpaceGroupRow* find(std::string_view symbol) const;
};

}  // namespace lyrd
