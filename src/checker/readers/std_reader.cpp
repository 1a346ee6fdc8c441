#include "checker/readers/std_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "checker/readers/displacement_reading.h"
#include "checker/readers/reader_support.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

// The items of a value that any number of blanks separate.
std::vector<std::string_view> blankItems(std::string_view s) {
  std::vector<std::string_view> items;
  std::size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && s[p] == ' ') ++p;
    if (p >= s.size()) break;
    std::size_t e = s.find(' ', p);
    if (e == std::string_view::npos) e = s.size();
    items.push_back(s.substr(p, e - p));
    p = e;
  }
  return items;
}

// A number that may carry its uncertainty in parentheses: the text from "("
// on is dropped and the leading number of the rest taken.
float valueOf(std::string_view item) {
  return static_cast<float>(leadingNumber(item.substr(0, item.find('('))));
}

void shortLine(CheckRun& run, std::string_view Record) { run.list1("Error in RdOUT : " + trim(Record)); }

void readCell(CheckRun& run, std::string_view Record, std::string_view value) {
  CrystalModel& m = run.m;
  float* targets[6] = {&m.cellA, &m.cellB, &m.cellC, &m.cellAlpha, &m.cellBeta, &m.cellGamma};
  std::string_view rest = trimView(value);
  for (int k = 0; k < 6; ++k) {
    if (rest.empty()) return shortLine(run, Record);
    std::size_t blank = k < 5 ? rest.find(' ') : std::string_view::npos;
    if (blank == std::string_view::npos && k < 5) {
      *targets[k] = valueOf(rest);
      return shortLine(run, Record);
    }
    *targets[k] = valueOf(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view{} : trimView(rest.substr(blank));
  }
}

// The occupancy as the writer prints it: "Atom = ", the 6-column label, and
// after one blank each x, y and z in fields of 12 columns (a longer value
// widens its field), the thermal value in 11 columns and the occupancy
// text. A blank thermal value leaves no item of its own, so the occupancy
// is taken from its column, not counted among the items. A value in another
// layout gives the sixth item. A missing or zero occupancy means a full site.
bool writerLayout(std::string_view value, const std::vector<std::string_view>& items) {
  return value.size() > 6 && value[0] != ' ' && value[6] == ' ' && !items.empty() && items[0].size() <= 6;
}

// Where the thermal value begins in the writer's layout.
std::size_t thermalColumn(std::string_view value) {
  std::size_t p = 7;
  for (int k = 0; k < 3 && p < value.size(); ++k) {
    std::size_t width = 12;
    while (p + width < value.size() && value[p + width] != ' ') ++width;
    p += width + 1;
  }
  return p;
}

float occupancyOf(std::string_view value, const std::vector<std::string_view>& items) {
  double occ = 0;
  if (writerLayout(value, items)) {
    std::size_t p = thermalColumn(value);
    p += 12;  // the thermal value and its blank
    if (p < value.size()) occ = leadingNumber(value.substr(p, 8));
  } else if (items.size() >= 6) {
    occ = valueOf(items[5]);
  }
  return occ == 0 ? 1.0f : static_cast<float>(occ);
}

// The thermal value (a U: the writer converts a B) in its 11 columns, or the
// fifth item of another layout.
std::string_view thermalOf(std::string_view value, const std::vector<std::string_view>& items) {
  if (writerLayout(value, items)) {
    const std::size_t p = thermalColumn(value);
    return p < value.size() ? value.substr(p, 11) : std::string_view{};
  }
  return items.size() >= 5 ? items[4] : std::string_view{};
}

// "Anis = ", the 6-column label, a blank and the six values of 8 columns
// each, written one after the other.
void readAniso(CheckRun& run, std::string_view value) {
  std::array<std::string, 6> values;
  for (std::size_t k = 0; k < 6; ++k) {
    const std::size_t at = 7 + 8 * k;
    if (at < value.size()) values[k] = std::string(value.substr(at, 8));
  }
  addAnisoRow(run.m, 0, trim(value.substr(0, std::min<std::size_t>(6, value.size()))), AnisoForm::None, values);
}

AnisoForm namedAnisoForm(std::string_view name) {
  const std::string n = trim(name);
  if (n == "Uij") return AnisoForm::U;
  if (n == "Bij") return AnisoForm::B;
  if (n == "betaij(2hk)") return AnisoForm::Beta;
  if (n == "betaij(hk)") return AnisoForm::BetaHalf;
  return AnisoForm::None;
}

void readAtom(CheckRun& run, std::string_view Record, std::string_view value) {
  CrystalModel& m = run.m;
  const int n = nextInputAtom(run);
  if (n == 0) return;
  m.noAtomIn = static_cast<int16>(n);
  Atom& a = m.atom(n);
  const std::vector<std::string_view> items = blankItems(value);
  if (!items.empty()) {
    std::string_view label = items[0];
    if (label.size() >= 2 && !isDigit(label[1])) {
      a.labelEl = std::string(label.substr(0, 2));
      a.labelNum = std::string(label.substr(2));
    } else if (label.size() >= 2) {
      a.labelEl = std::string(1, label[0]) + " ";
      a.labelNum = std::string(label.substr(1));
    } else {
      a.labelEl = std::string(label);  // a one-character label has no second character
    }
  }
  for (std::size_t k = 0; k < 3 && k + 1 < items.size(); ++k) a.fractIn[k] = valueOf(items[k + 1]);
  a.occ = occupancyOf(value, items);
  markInputAtom(run, a, n);
  setIsotropic(m, n, IsoForm::U, thermalOf(value, items));
  if (items.size() < 4) shortLine(run, Record);
}

}  // namespace

void RdOUT(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  const std::size_t eq = Record.find('=');
  if (eq == std::string_view::npos) return shortLine(run, Record);
  // The key less the one character before "=" (none when "=" stands first).
  const std::string_view key = eq >= 1 ? Record.substr(0, eq - 1) : std::string_view{};
  const std::string_view value = eq + 2 <= Record.size() ? Record.substr(eq + 2) : std::string_view{};

  if (key == "Formula") {
    m.chemFormula = std::string(value);
    run.list1("Chem Formula = " + m.chemFormula);
  } else if (key == "Z-Value") {
    m.zValue = static_cast<float>(leadingNumber(value));
  } else if (key == "D(calc)") {
    m.dcAuthor = static_cast<float>(leadingNumber(value));
  } else if (key == "Space Group") {
    m.spaceGroup = std::string(value);
    run.list1("Space Group = " + m.spaceGroup);
    m.latticeType = std::string(value.substr(0, 1));
    run.list1("Lattice type = " + m.latticeType);
    if (std::size_t blank = value.find(' '); blank != std::string_view::npos) {
      m.keySG = std::string(value.substr(blank + 1));
      run.list1("KeySG = " + m.keySG);
    }
  } else if (key == "XYZL") {
    // "XYZL = ", the number in the report style and one blank: the position
    // starts at the second character after the number's first blank.
    const std::string_view t = eq + 3 <= Record.size() ? Record.substr(eq + 3) : std::string_view{};
    const std::size_t blank = t.find(' ');
    const std::string position(blank != std::string_view::npos && blank + 2 <= t.size() ? t.substr(blank + 2)
                                                                                         : std::string_view{});
    if (addEquivPos(run, position)) run.list1("x,y,z = " + position);
  } else if (key == "Cell Constants") {
    readCell(run, Record, value);
  } else if (key == "Atom") {
    readAtom(run, Record, value);
  } else if (key == "Anis") {
    readAniso(run, value);
  } else if (key == "Type of Anisotropic Thermal Factor") {
    m.adpReading.fileForm = namedAnisoForm(value);
  }
}

}  // namespace lyrd::checker
