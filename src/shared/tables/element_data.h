// ATMDAT2.txt, the checker's element data: one row per element in the order
// of the element numbers (H = 1 ... Lr = 103, D = 104, then extra symbols for
// mixed or dummy sites up to 108), read by fixed columns:
//
//   8-9 symbol        13-15 number (not used)   18 natTable
//   21-24 rbd   27-30 rme   33-36 rvw   39-42 rct   45-48 rng
//   51-53 elNeg       59-64 atWeight
//   66-67 tolCatLow (blank: .3)   69-70 tolCatHigh (blank: .4)
//   72-73 tolAnLow (blank: .3)    75-76 tolAnHigh (blank: .3)
//
// Lines beginning with "*" are comments; one that holds "(" carries the
// file's version, the six characters after the first "(".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrd {

struct ElementData {
  std::string elemSymbol;        // one or two letters, the second small
  std::int16_t listedNumber = 0;  // columns 13-15, kept for checking the file
  std::int16_t natTable = 0;     // bonding class
  float rbd = 0, rme = 0, rvw = 0, rct = 0, rng = 0;
  float elNeg = 0;
  float atWeight = 0;
  float tolCatLow = 0.3f, tolCatHigh = 0.4f, tolAnLow = 0.3f, tolAnHigh = 0.3f;
};

class ElementDataTable {
 public:
  static constexpr int kMaxEntries = 108;

  // Reads the file (a Windows-style path or a bare name); false with `error`
  // naming the path and the reason when it cannot be opened.
  bool load(std::string_view path, std::string& error);
  // Builds the table from the file's lines. Every row is kept; a numeric
  // field that holds no number reads 0 and is named in problems(), as are
  // rows beyond the 108 the table holds (those are not kept).
  void parse(const std::vector<std::string>& lines);
  void parse(const std::vector<std::string_view>& lines);

  int size() const { return static_cast<int>(entries_.size()); }
  // Entry 1..size(); nullptr for any other number.
  const ElementData* entry(int number) const;
  // The first entry whose symbol equals `symbol` exactly; 0 when none.
  int number(std::string_view symbol) const;

  // The versions found in comment lines, in file order (normally one).
  const std::vector<std::string>& versions() const { return versions_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<ElementData> entries_;
  std::vector<std::string> versions_;
  std::vector<std::string> problems_;
};

// One data row by the fixed columns; `problems` gets a line for every
// numeric field without a number (`lineNumber` names the row).
ElementData parseElementDataRow(std::string_view line, int lineNumber, std::vector<std::string>& problems);

}  // namespace lyrd
