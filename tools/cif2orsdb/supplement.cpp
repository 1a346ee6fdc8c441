/*
 * Sorts a supplement's lines by accession number into two maps, one of record lines and one of
 * comment lines, then merges the record lines into an entry's finished list. load must run before
 * apply, which reads only the records map and leaves the comments to its caller.
 */
#include "supplement.h"

#include <algorithm>

#include "shared/conventions/record_layout.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::cif2orsdb {

namespace {

constexpr std::size_t kAccessionWidth = record::kAccession.width();
// Layout columns count from 1, string offsets from 0.
constexpr std::size_t kCodeAt = record::kCode.first - 1;  // offset of the code in a line
constexpr std::size_t kCodeWidth = record::kCode.width();

// Whether the record line bears the code.
bool hasCode(const std::string& line, const std::string& code) {
  return line.compare(kCodeAt, kCodeWidth, code) == 0;
}

}  // namespace

bool Supplement::load(const std::string& path, std::string& error) {
  std::vector<std::string> lines;
  if (!readAllLines(path, lines, error)) return false;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '*') {
      // "* CR903236 text": a comment line for that entry.
      std::string rest = trim(std::string_view(line).substr(1));
      std::size_t blank = rest.find(' ');
      std::string key = rest.substr(0, kAccessionWidth);
      // The blank's position is tested first: an empty rest gives npos, so key is indexed only at
      // full width.
      bool accession = blank == kAccessionWidth && isUpperLetter(key[0]) && isDigit(key[kAccessionWidth - 1]) &&
                       key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
      if (accession) comments[key].push_back("* " + trim(rest.substr(kAccessionWidth + 1)));
      continue;
    }
    if (line.size() < record::kCode.last) continue;
    // Appending keeps file order, and a second load adds to what is already held.
    records[line.substr(0, kAccessionWidth)].push_back(trimRight(line));
  }
  return true;
}

void Supplement::apply(const std::string& accession, std::vector<std::string>& out) const {
  auto it = records.find(accession);
  if (it == records.end()) return;
  for (const std::string& rec : it->second) {
    std::string code = rec.substr(kCodeAt, kCodeWidth);
    // Group G records never replace one another, so repeated codes all stay, in file order.
    if (code[0] == 'G') {
      out.push_back(rec);
      continue;
    }
    // Replace the entry's records of this code, or put it in code order.
    auto same = std::find_if(out.begin(), out.end(), [&](const std::string& r) { return hasCode(r, code); });
    if (same != out.end()) {
      *same = rec;
      continue;
    }
    // A new E0121 lands after E0110 and before E0130. Stopping at G keeps even a higher code ahead
    // of that group; with no match the record goes last.
    auto after = std::find_if(out.begin(), out.end(), [&](const std::string& r) {
      return r.size() >= record::kCode.last && (r[kCodeAt] == 'G' || r.compare(kCodeAt, kCodeWidth, code) > 0);
    });
    out.insert(after, rec);
  }
}

}  // namespace lyrd::cif2orsdb
