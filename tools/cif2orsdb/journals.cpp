/*
 * Reads the journal table and resolves a cited journal to its CODEN, abbreviation and database
 * code. load() stores every name in the folded form of looseName(), and resolve() folds the cited
 * name the same way, so a plain comparison finds it. A CODEN with a correct check character takes
 * precedence over name and year.
 */
#include "journals.h"

#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

// Keeps only letters outside parentheses, in lower case: "Acta Crystallographica Section B"
// becomes "actacrystallographicab".
std::string looseName(std::string_view name) {
  std::string s;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (depth == 0 && isLetter(c)) s += toLowerLetter(c);
  }
  auto replaceAll = [&](std::string_view from, std::string_view to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
      s.replace(p, from.size(), to);
  };
  replaceAll("fuer", "fur");
  // "section" must go before "sect", or "ion" would be left behind.
  replaceAll("section", "");
  replaceAll("sect", "");
  return s;
}

bool isCoden(std::string_view c) {
  if (c.size() != 6) return false;
  static const int weights[] = {11, 7, 5, 3, 1};
  int sum = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (!isUpperLetter(c[i])) return false;
    sum += weights[i] * (c[i] - 'A' + 1);
  }
  // For "ACBCAR" the sum is 11 + 21 + 10 + 9 + 1 = 52, the remainder 18, and the 18th letter is R.
  // Remainders 27 to 33 map to '2' to '8', and 0 to '9'.
  int r = sum % 34;
  char check = r == 0 ? '9' : r <= 26 ? static_cast<char>('A' + r - 1) : static_cast<char>('2' + r - 27);
  return c[5] == check;
}

bool JournalTable::load(const std::string& path, std::string& error) {
  std::vector<std::string> lines;
  if (!readAllLines(path, lines, error)) return false;
  // Cleared only after a successful read, so a failed load keeps the earlier rows.
  rows_.clear();
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '*') continue;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      parts.push_back(trim(std::string_view(line).substr(start, bar - start)));
    parts.push_back(trim(std::string_view(line).substr(start)));
    if (parts.size() < 2) continue;
    JournalRow row;
    std::string head = parts[0];
    row.coden = head.substr(0, head.find(' '));
    // The years start after the six-character CODEN and a blank. "1968 1982" is a closed range;
    // "1983" alone stays open until 9999.
    std::string years = head.size() > 7 ? trim(head.substr(7)) : "";
    row.firstYear = static_cast<int>(leadingNumber(years));
    std::size_t blank = years.find(' ');
    row.lastYear = blank == std::string::npos ? 9999 : static_cast<int>(leadingNumber(years.substr(blank)));
    if (row.lastYear == 0) row.lastYear = 9999;
    row.abbreviation = parts[1];
    for (std::size_t k = 2; k < parts.size(); ++k) row.nameForms.push_back(looseName(parts[k]));
    row.nameForms.push_back(looseName(parts[1]));
    rows_.push_back(std::move(row));
  }
  return true;
}

Journal JournalTable::resolve(std::string_view coden, std::string_view name, int year) const {
  Journal j;
  const JournalRow* found = nullptr;
  if (isCoden(coden)) {
    // A valid CODEN is kept even when no row has it; the name then comes from the source.
    j.coden = std::string(coden);
    for (const JournalRow& r : rows_)
      if (r.coden == coden) found = &r;
  } else if (!name.empty()) {
    std::string loose = looseName(name);
    const JournalRow* anyYear = nullptr;
    for (const JournalRow& r : rows_)
      for (const std::string& form : r.nameForms)
        if (form == loose) {
          if (!anyYear) anyYear = &r;
          if (!found && (year == 0 || (year >= r.firstYear && year <= r.lastYear))) found = &r;
        }
    // If no range covers the year, the first row with a matching name is used.
    if (!found) found = anyYear;
    if (found) j.coden = found->coden;
  }
  if (found) {
    j.name = found->abbreviation;
  } else {
    j.name = std::string(name);
    j.nameFromSource = !j.name.empty();
  }
  if (!j.coden.empty())
    for (const JournalCodeRow& r : codes_.rows)
      if (r.Coden == j.coden) {
        j.databaseCode = r.DatabaseJournalCode;
        break;
      }
  return j;
}

}  // namespace lyrd::cif2orsdb
