/*
 * Cuts journal code rows out of fixed columns and finds a row by its database code with a linear
 * search.
 */
#include "shared/tables/journal_code_table.h"

#include "shared/conventions/text.h"
#include "shared/tables/table_lines.h"

namespace lyrd {

void JournalCodeTable::parse(const std::vector<std::string>& lines) {
  rows.clear();
  // truncated is the negated result of the walk, which is given the limit of 300 rows.
  truncated = !forEachTableLine(lines, kMaxRows, [this](const std::string& line) {
    JournalCodeRow row;
    row.Coden = std::string(columns(line, 2, 7));
    row.DatabaseJournalCode = std::string(columns(line, 11, 16));
    rows.push_back(std::move(row));
  });
}

const JournalCodeRow* JournalCodeTable::find(std::string_view code) const {
  for (const JournalCodeRow& r : rows)
    if (r.DatabaseJournalCode == code) return &r;
  return nullptr;
}

}  // namespace lyrd
