// Code-N.txt, the query program's table of journal codes: the CODEN of each
// journal code the database uses.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shared/toolkit/text_files.h"

namespace lyrd {

struct JournalCodeRow {
  std::string Coden;                // columns 2-7
  std::string DatabaseJournalCode;  // columns 11-16
};

struct JournalCodeTable {
  static constexpr std::size_t kMaxRows = 300;
  std::vector<JournalCodeRow> rows;
  bool truncated = false;

  void parse(const std::vector<std::string>& lines);
  // The first row whose database code equals `code` exactly, or nullptr.
  const JournalCodeRow* find(std::string_view code) const;
};

}  // namespace lyrd
