/*
 * Reads numbered space-group symbols from the first 14 characters of table lines and finds a row
 * by its exact symbol.
 */
#include "shared/tables/space_group_table.h"

#include "shared/conventions/text.h"
#include "shared/tables/table_lines.h"

namespace lyrd {

void SpaceGroupTable::parse(const std::vector<std::string>& lines) {
  rows.clear();
  badRows = 0;
  truncated = !forEachTableLine(lines, kMaxRows, [this](const std::string& line) {
    std::string_view used = trimView(std::string_view(line).substr(0, 14));
    SpaceGroupRow row;
    std::size_t blank = used.find(' ');
    // A line without an inner blank is counted as bad, yet its default row is still added and
    // takes a place in rows.
    if (blank == std::string_view::npos) {
      ++badRows;
    } else {
      row.SpaceGroupNumber = clampToInt16(wholePart(leadingNumber(used.substr(0, blank))));
      // Only the first blank splits: "148 R-3 h" gives 148 and "R-3 h".
      row.SpaceGroupSymbol = trim(used.substr(blank + 1));
    }
    rows.push_back(std::move(row));
  });
}

const SpaceGroupRow* SpaceGroupTable::find(std::string_view symbol) const {
  for (const SpaceGroupRow& r : rows)
    if (r.SpaceGroupSymbol == symbol) return &r;
  return nullptr;
}

}  // namespace lyrd
