// The data lines of a reference table file, shared by the tables read row by
// row: a line beginning "*" is a comment, and a table holds at most a fixed
// number of rows.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace lyrd {

// Calls `row` on each data line, at most `maxRows` of them; false when lines
// were left over (the table is truncated).
template <class RowFn>
bool forEachTableLine(const std::vector<std::string>& lines, std::size_t maxRows, RowFn&& row) {
  std::size_t taken = 0;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '*') continue;
    if (taken == maxRows) return false;
    row(line);
    ++taken;
  }
  return true;
}

}  // namespace lyrd
