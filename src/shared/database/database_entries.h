// The entries of a database file (ORSA.txt, ORSB.txt) and which file holds
// an accession number. Every reader of the database files cuts them by the
// one rule of EntryCutter: an entry is a run of record lines holding the
// same accession number (columns 1-8). Comment lines ("*" in column 1) belong
// to no entry. A line that holds no number (blank, or shorter than the
// number) belongs to none either: inside a run it neither ends nor cuts it,
// the run goes on after it, and the reader names it once in its transcript.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrd {

inline constexpr std::size_t kAccessionWidth = 8;

// The database files in the order a question search reads them.
inline constexpr std::array<std::string_view, 2> kDatabaseFiles{"ORSB.txt", "ORSA.txt"};

// The file that holds the entry of `accession`: ORSA.txt for numbers
// beginning with "CR", ORSB.txt for the others.
std::string_view databaseFileOf(std::string_view accession);

// The accession number a line holds: its first 8 columns; empty for a
// comment line and for a line that holds no number.
std::string_view lineAccession(std::string_view line);

// A line without a number skipped inside an entry: where it stands (the
// entry's first line is 1) and its text.
struct SkippedLine {
  std::size_t lineInEntry = 0;
  std::string text;
  // Further lines without a number after it before the run goes on, beyond
  // the number of lines named one by one (a damaged file may hold millions).
  std::size_t more = 0;
};

// What a transcript says of a skipped line of the entry `accession`.
std::string skippedLineNote(std::string_view accession, const SkippedLine& line);

// Cuts the lines of a database file, given one after the other, into
// entries.
class EntryCutter {
 public:
  // Lines without a number named one by one between two lines of a run.
  static constexpr std::size_t kNamedLines = 100;

  enum class Step : std::uint8_t {
    Skip,   // a line of no entry: a comment line or one without a number
    First,  // the first line of a run; the run before it, if any, has ended
    Next,   // a further line of the current run
  };

  Step take(std::string_view line);

  // The accession number of the current run (empty before the first).
  std::string_view accession() const { return accession_; }
  // After a Next: the lines without a number that stood inside the run
  // just before this line, in file order (usually none).
  const std::vector<SkippedLine>& skipped() const { return skipped_; }

 private:
  std::string accession_;
  std::size_t lineInEntry_ = 0;
  std::vector<SkippedLine> pending_;  // since the run's last line; the run may not go on
  std::vector<SkippedLine> skipped_;
};

}  // namespace lyrd
