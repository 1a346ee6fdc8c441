/*
 * Sorts the lines of a database file into entries and words the transcript notes on lines that
 * hold no accession number. The lines of one file go through the cutter in file order, since each
 * is judged against the run so far. Numberless lines wait in a pending list until the run either
 * goes on, which hands them to the caller, or ends, which drops them.
 */
#include "shared/database/database_entries.h"

#include <cstring>

namespace lyrd {

namespace {

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::string_view databaseFileOf(std::string_view accession) {
  return accession.substr(0, 2) == "CR" ? kDatabaseFiles[1] : kDatabaseFiles[0];
}

std::string_view lineAccession(std::string_view line) {
  if (line.size() < kAccessionWidth || line[0] == '*' || isBlankLine(line)) return {};
  return line.substr(0, kAccessionWidth);
}

std::string skippedLineNote(std::string_view accession, const SkippedLine& line) {
  std::string note = "Entry " + std::string(accession) + ": its line " + std::to_string(line.lineInEntry);
  note += isBlankLine(line.text) ? " is blank and is skipped"
                                 : " ('" + line.text + "') holds no accession number and is skipped";
  if (line.more > 0) note += ", and so are the " + std::to_string(line.more) + " lines after it without a number";
  return note;
}

EntryCutter::Step EntryCutter::take(std::string_view line) {
  // What a Next hands over lasts only until the following call.
  if (!skipped_.empty()) skipped_.clear();
  ++lineInEntry_;
  if (!line.empty() && line[0] == '*') return Step::Skip;
  // Nearly every line continues the run: its 8 columns are compared as one
  // fixed-size block first.
  if (line.size() >= kAccessionWidth && accession_.size() == kAccessionWidth &&
      std::memcmp(line.data(), accession_.data(), kAccessionWidth) == 0) {
    // The list just cleared is swapped in, so pending starts empty again.
    if (!pending_.empty()) skipped_.swap(pending_);
    return Step::Next;
  }
  std::string_view acc = lineAccession(line);
  if (acc.empty()) {
    // Only a short line is kept whole; a blank one is named as blank.
    if (accession_.empty()) return Step::Skip;
    // With 250 such lines, 100 are stored and the last of them gets more = 150.
    if (pending_.size() < kNamedLines)
      pending_.push_back({lineInEntry_, isBlankLine(line) ? std::string() : std::string(line), 0});
    else
      ++pending_.back().more;
    return Step::Skip;
  }
  accession_.assign(acc);
  pending_.clear();
  lineInEntry_ = 1;
  return Step::First;
}

}  // namespace lyrd
