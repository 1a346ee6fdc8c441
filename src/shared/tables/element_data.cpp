/*
 * Turns the fixed-column rows of the element file into a table addressed by element number.
 * Loading reads the whole file and parses its lines; each data row becomes one entry, and its
 * position among the data rows, not the number written in it, is its element number. Faulty fields
 * do not stop the reading: they are collected as problem texts beside the entries.
 */
#include "shared/tables/element_data.h"

#include <algorithm>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/text_files.h"

namespace lyrd {

namespace {

// Columns are 1-based and inclusive; the name serves only the problem text.
struct Field {
  std::size_t first, last;
  const char* name;
};

// Reads a numeric field; a field without a number reads 0 and is reported.
double numberField(std::string_view line, const Field& f, int lineNumber, std::vector<std::string>& problems) {
  std::string_view text = columns(line, f.first, f.last);
  std::size_t used = 0;
  double v = leadingNumber(text, used);
  // The count tells a written 0 from a missing number, as both give the value 0.
  if (used == 0)
    problems.push_back("ATMDAT2.txt line " + wholeNumberText(lineNumber) + ": no number for " + f.name +
                       " in columns " + wholeNumberText(static_cast<long long>(f.first)) + "-" +
                       wholeNumberText(static_cast<long long>(f.last)));
  return v;
}

// A tolerance: two blanks (or a line ending before it) give the default.
float toleranceField(std::string_view line, const Field& f, float def, int lineNumber,
                     std::vector<std::string>& problems) {
  // Only a blank field takes the default; one holding "x" reads 0 and is reported.
  if (trimView(columns(line, f.first, f.last)).empty()) return def;
  return static_cast<float>(numberField(line, f, lineNumber, problems));
}

}  // namespace

ElementData parseElementDataRow(std::string_view line, int lineNumber, std::vector<std::string>& problems) {
  ElementData e;
  char first = columnChar(line, 8);
  char second = columnChar(line, 9);
  // On an empty line the symbol is a single blank, the nine numeric fields are reported and the
  // tolerances take their defaults.
  e.elemSymbol = std::string(1, first);
  if (second != ' ') e.elemSymbol += toLowerLetter(second);

  auto single = [&](std::size_t a, std::size_t b, const char* name) {
    return static_cast<float>(numberField(line, Field{a, b, name}, lineNumber, problems));
  };
  // Clamping matters even in three columns: "9e9" reads as 9000000000 and is stored as 32767.
  e.listedNumber = clampToInt16(roundHalfEven(numberField(line, Field{13, 15, "number"}, lineNumber, problems)));
  e.natTable = clampToInt16(roundHalfEven(numberField(line, Field{18, 18, "natTable"}, lineNumber, problems)));
  e.rbd = single(21, 24, "rbd");
  e.rme = single(27, 30, "rme");
  e.rvw = single(33, 36, "rvw");
  e.rct = single(39, 42, "rct");
  e.rng = single(45, 48, "rng");
  e.elNeg = single(51, 53, "elNeg");
  e.atWeight = single(59, 64, "atWeight");
  e.tolCatLow = toleranceField(line, Field{66, 67, "tolCatLow"}, 0.3f, lineNumber, problems);
  e.tolCatHigh = toleranceField(line, Field{69, 70, "tolCatHigh"}, 0.4f, lineNumber, problems);
  e.tolAnLow = toleranceField(line, Field{72, 73, "tolAnLow"}, 0.3f, lineNumber, problems);
  e.tolAnHigh = toleranceField(line, Field{75, 76, "tolAnHigh"}, 0.3f, lineNumber, problems);
  return e;
}

void ElementDataTable::parse(const std::vector<std::string>& lines) {
  parse(std::vector<std::string_view>(lines.begin(), lines.end()));
}

void ElementDataTable::parse(const std::vector<std::string_view>& lines) {
  entries_.clear();
  versions_.clear();
  problems_.clear();
  entries_.reserve(std::min(lines.size(), static_cast<std::size_t>(kMaxEntries)));
  int lineNumber = 0;
  for (std::string_view line : lines) {
    ++lineNumber;
    if (!line.empty() && line[0] == '*') {
      std::size_t open = line.find('(');
      if (open != std::string_view::npos) versions_.emplace_back(line.substr(open + 1, 6));
      continue;
    }
    // Comments are handled before this test, so they are still read after row 108; the next data
    // row ends the reading with one problem text.
    if (size() >= kMaxEntries) {
      problems_.push_back("ATMDAT2.txt line " + wholeNumberText(lineNumber) + ": more than " +
                          wholeNumberText(kMaxEntries) + " entries; the rest is not read");
      break;
    }
    entries_.push_back(parseElementDataRow(line, lineNumber, problems_));
  }
}

bool ElementDataTable::load(std::string_view path, std::string& error) {
  std::string bytes;
  // A failed read returns before parsing, so the table keeps its earlier contents.
  if (!readWholeFile(path, bytes, error)) return false;
  parse(linesOf(bytes));
  return true;
}

const ElementData* ElementDataTable::entry(int number) const {
  if (number < 1 || number > size()) return nullptr;
  // The pointer holds until the next parse, which clears the entries.
  return &entries_[static_cast<std::size_t>(number - 1)];
}

int ElementDataTable::number(std::string_view symbol) const {
  for (int i = 1; i <= size(); ++i)
    if (entries_[static_cast<std::size_t>(i - 1)].elemSymbol == symbol) return i;
  return 0;
}

}  // namespace lyrd
