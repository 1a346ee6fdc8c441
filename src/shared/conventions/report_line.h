// The report-line writer: items placed at columns and in 14-column zones, the
// way both programs lay out their report and output lines.
//
// at(n) moves to column n (1-based); when the line is already past column n
// the item starts at column n of a new line. zone() moves to the start of the
// next 14-column zone (columns 1, 15, 29, ...), as an item followed by a
// comma does. Columns count bytes of the 8-bit code page.
//
// The number items write the number texts of number_text.h straight into the
// line. A listing may build all its rows in one ReportLine, clear() between
// rows, so that no row allocates.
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
  // Number items: reportNumberText, signedNumberText, wholeNumberText and
  // fixedDecimalsText of the value, appended.
  ReportLine& reportNumber(float v);
  ReportLine& signedNumber(float v);
  ReportLine& wholeNumber(long long v);
  ReportLine& fixedDecimals(double v, int n);
  // Empties the line for the next row, keeping its room.
  ReportLine& clear();
  // The finished physical lines (one, or more when at() had to wrap).
  std::vector<std::string> lines() const;
  std::size_t lineCount() const { return done_.size() + 1; }
  std::string_view line(std::size_t i) const { return i < done_.size() ? done_[i] : current_; }

 private:
  std::vector<std::string> done_;
  std::string current_;
};

inline constexpr std::size_t kZoneWidth = 14;

}  // namespace lyrd
