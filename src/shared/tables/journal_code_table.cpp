#include "shared/tables/journal_code_table.h"

#include "shared/conventions/text.h"

namespace lyrd {

void JournalCodeTable::parse(const std::vector<std::string>& lines) {
  rows.clear();
  truncated = false;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '*') continue;
    if (rows.size() >= kMaxRows) {
      truncated = true;
      break;
    }
    JournalCodeRow row;
    row.Coden = std::string(columns(line, 2, 7));
    row.DatabaseJournalCode = std::string(columns(line, 11, 16));
    rows.push_back(std::move(row));
  }
}

const JournalCodeRow* JournalCodeTable::find(std::string_view code) const {
  for (const JournalCodeRow& r : rows)
    if (r.DatabaseJournalCode == code) return &r;
  return nullptr;
}

}  // namespace lyrd
