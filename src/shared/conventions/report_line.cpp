/*
 * Builds report rows by appending to one current line, padding with blanks to reach a column. Only
 * at() closes a line and moves it to the finished ones. lines() returns those first, then the
 * current line, even if empty.
 */
#include "shared/conventions/report_line.h"

#include "shared/conventions/number_text.h"

namespace lyrd {

ReportLine& ReportLine::text(std::string_view s) {
  current_.append(s);
  return *this;
}

// With 4 characters, at(5) adds nothing; with 5, column 5 is taken and the line wraps.
ReportLine& ReportLine::at(std::size_t column) {
  if (column < 1) column = 1;
  if (current_.size() + 1 > column) {
    done_.push_back(current_);
    current_.clear();
  }
  current_.append(column - 1 - current_.size(), ' ');
  return *this;
}

// Always advances: 0 characters pad to 14, and 14 to 28.
ReportLine& ReportLine::zone() {
  std::size_t next = (current_.size() / kZoneWidth + 1) * kZoneWidth;
  current_.append(next - current_.size(), ' ');
  return *this;
}

ReportLine& ReportLine::reportNumber(float v) {
  appendReportNumberText(current_, v);
  return *this;
}

ReportLine& ReportLine::signedNumber(float v) {
  appendSignedNumberText(current_, v);
  return *this;
}

ReportLine& ReportLine::wholeNumber(long long v) {
  appendWholeNumberText(current_, v);
  return *this;
}

ReportLine& ReportLine::fixedDecimals(double v, int n) {
  appendFixedDecimalsText(current_, v, n);
  return *this;
}

ReportLine& ReportLine::clear() {
  done_.clear();
  current_.clear();
  return *this;
}

std::vector<std::string> ReportLine::lines() const {
  std::vector<std::string> out = done_;
  out.push_back(current_);
  return out;
}

}  // namespace lyrd
