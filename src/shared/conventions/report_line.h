// The report-line writer: items placed at columns and in 14-column zones, the
// way both programs lay out their report and output lines.
//
// at(n) moves to column n (1-based); when the line is already past column n
// the item starts at column n of a new line. zone() moves to the start of the
// next 14-column zone (columns 1, 15, 29, ...), as an item followed by a
// comma does. Columns count bytes of the 8-bit code page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lyrd {

class ReportLine {
 public:
  ReportLine& text(std::string_view s);
  ReportLine& at(std::size_t column);
  ReportLine& at(std::size_t column, std::string_view s) { return at(column).text(s); }
  ReportLine& zone();
  // The finished physical lines (one, or more when at() had to wrap).
  std::vector<std::string> lines() const;

 private:
  std::vector<std::string> done_;
  std::string current_;
};

inline constexpr std::size_t kZoneWidth = 14;

}  // namespace lyrd
