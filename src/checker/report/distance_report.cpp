// Coordinates, radii and neighbour sections of the report; List1's
// neighbour items.
#include "checker/report/distance_report.h"

#include <algorithm>

#include "checker/report/cell_listings.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/report_line.h"

namespace lyrd::checker {

namespace {

// The two limits are independent: the report block shows fewer neighbours than List1, and neither
// shortens the stored row.
constexpr int kBlockColumns = 12;
constexpr int kListNeighbours = 25;

// Padding never cuts: a text longer than the width stays whole.
std::string padRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Appends what `write` appends, with blanks before it up to `width`.
template <class Write>
void appendPaddedLeft(std::string& out, std::size_t width, Write write) {
  // The text is written straight into the line and measured afterwards, which saves a temporary
  // string. With width 4, a text of three characters gets one blank inserted before it, and a text
  // of five stays as it is.
  const std::size_t start = out.size();
  write(out);
  const std::size_t written = out.size() - start;
  if (written < width) out.insert(start, width - written, ' ');
}
void appendPaddedRight(std::string& out, std::string_view s, std::size_t width) {
  out.append(s);
  if (s.size() < width) out.append(width - s.size(), ' ');
}

std::string signedInt(int v) { return signedNumberText(static_cast<float>(v)); }

// The number with one leading blank and exactly three decimals.
std::string threeDecimalText(float v) { return " " + fixedDecimalsText(v, 3); }

// Atoms are numbered from 1, so the last valid number is the table size less one: noAtom = 50 with
// a table of 41 entries gives 40. The table must hold at least its entry 0, because std::clamp
// needs an upper limit that is not below the lower one.
int atomCount(const CrystalModel& m) { return std::clamp<int>(m.noAtom, 0, static_cast<int>(m.atoms.size()) - 1); }

void closeReport(CheckRun& run) { run.report.close(); }

}  // namespace

void neighbourBlockInto(const CrystalModel& m, int i, std::vector<std::string>& lines) {
  const auto& row = m.nb[static_cast<std::size_t>(i)];
  // Resizing and clearing, instead of building new strings, keeps the room the lines already have
  // from the previous atom. The references taken below stay valid because the vector is not
  // resized again.
  lines.resize(5);
  for (std::string& line : lines) line.clear();
  lines[0] = " ";
  std::string& numbers = lines[1];
  // The head is the atom number in 4 columns, a blank, the label in 5 and the row size in 4,
  // together 14 columns when every part fits. The row size counts every slot, also those beyond
  // the printed columns.
  appendPaddedLeft(numbers, 4, [&](std::string& out) { appendSignedNumberText(out, static_cast<float>(i)); });
  numbers += ' ';
  appendPaddedRight(numbers, m.atom(i).label(), 5);
  appendPaddedLeft(numbers, 4,
                   [&](std::string& out) { appendSignedNumberText(out, static_cast<float>(row.size())); });
  // The finished head is copied to the other three lines before any neighbour is added, so all
  // four start at the same width even when a long label or number has widened it.
  lines[2] = numbers;
  lines[3] = numbers;
  lines[4] = numbers;
  std::string& labels = lines[2];
  std::string& distances = lines[3];
  std::string& codes = lines[4];
  for (int k = 0; k < kBlockColumns; ++k) {
    // A slot is empty when it lies past the end of the row or holds atom 0. The loop goes on after
    // an empty slot, so a later filled one is still printed; neighbourItems stops at the first
    // empty one instead.
    const bool filled = k < static_cast<int>(row.size()) && row[static_cast<std::size_t>(k)].atom != 0;
    if (!filled) {
      numbers += "     ";
      labels += "      ";
      distances += "     ";
      codes += "      ";
      continue;
    }
    const Neighbour& e = row[static_cast<std::size_t>(k)];
    // A filled slot normally takes 6 columns in each line: the number padded to 6, a blank and a
    // 5-column label, a blank and a distance such as 1.542, and a blank, the code and four blanks.
    appendPaddedLeft(numbers, 6, [&](std::string& out) { appendSignedNumberText(out, static_cast<float>(e.atom)); });
    labels += ' ';
    appendPaddedRight(labels, m.atom(e.atom).label(), 5);
    distances += ' ';
    appendFixedDecimalsText(distances, static_cast<double>(e.dist), 3);
    codes += ' ';
    // A code of 0 means none is set; a blank takes its place so that no null character gets into
    // the report.
    codes += e.code != 0 ? e.code : ' ';
    codes += "    ";
  }
}

std::vector<std::string> neighbourBlock(const CrystalModel& m, int i) {
  std::vector<std::string> lines;
  neighbourBlockInto(m, i, lines);
  return lines;
}

void PrintD(CheckRun& run, int i) {
  for (const std::string& line : neighbourBlock(run.m, i)) run.write(line);
}

void PrintR(CheckRun& run, int NoAtomSp) {
  run.write(" ");
  run.write(" Atom Radii");
  run.write(" Elem     Nat(table)  Rbd     Rme     Rct     Rng     Rvw     El-Neg");
  // Elements are listed from index 1, and the limit keeps a NoAtomSp larger than the table from
  // reading past its end.
  const int last = std::min<int>(NoAtomSp, static_cast<int>(run.m.spElem.size()) - 1);
  for (int k = 1; k <= last; ++k) {
    const int z = run.m.spElem[static_cast<std::size_t>(k)];
    if (z >= 105) continue;
    const ElementData* e = run.element(z);
    if (e == nullptr) continue;  // an element the table does not hold has no row to show
    ReportLine line;
    line.at(2, e->elemSymbol)
        .at(11).signedNumber(e->natTable)
        .at(23).signedNumber(e->rbd)
        .at(31).signedNumber(e->rme)
        .at(39).signedNumber(e->rct)
        .at(47).signedNumber(e->rng)
        .at(55).signedNumber(e->rvw)
        .at(63).signedNumber(e->elNeg);
    run.write(line);
  }
}

std::vector<std::string> neighbourItems(const CrystalModel& m, int atom) {
  std::vector<std::string> items;
  // The label is padded to 5 before the number is added, and the pair then to 9, so the numbers
  // line up under each other for labels of up to five characters.
  items.push_back(" " + padRight(padRight(m.atom(atom).label(), 5) + signedInt(atom), 9));
  const auto& row = m.nb[static_cast<std::size_t>(atom)];
  for (std::size_t k = 0; k < row.size() && k < static_cast<std::size_t>(kListNeighbours); ++k) {
    const Neighbour& e = row[k];
    // The first empty slot ends the list: a row holding atoms 5, 0 and 7 gives an item for atom 5
    // only.
    if (e.atom == 0) break;
    items.push_back("      " + padRight(m.atom(e.atom).label() + signedInt(e.atom), 9) + "   " +
                    threeDecimalText(e.dist));
  }
  return items;
}

void OutP(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = atomCount(m);
  // Limiting the asymmetric atoms to n keeps the loops below within the atom table, whatever the
  // model's two counts say.
  const int asy = std::clamp<int>(m.noAtomAsy, 0, n);
  if (run.mode != OutputMode::NoOutput) {
    run.write(" ");
    if (run.mode == OutputMode::Maximum) {
      run.write("Coordinates of all Atoms Registsered");
      Print2(run, n);
    } else {
      run.write("Coordinates of Asymmetric Atoms");
      Print2(run, asy);
    }
  }
  // The report was open on entry, so it is closed in every mode, even when no coordinates were
  // written, before the radii section opens it again. The radii table itself does not depend on
  // the mode.
  closeReport(run);

  run.openReport();
  PrintR(run, m.noAtomSp);
  closeReport(run);

  if (run.mode != OutputMode::NoOutput) {
    // PrintD's blocks, built in one set of lines for all of them.
    std::vector<std::string> block;
    auto writeBlock = [&](int i) {
      neighbourBlockInto(m, i, block);
      for (const std::string& line : block) run.write(line);
    };
    run.openReport();
    if (run.mode == OutputMode::Maximum) {
      run.write("Neighbors of all atoms registered");
      for (int i = 1; i <= n; ++i) writeBlock(i);
    } else {
      run.write(" ");
      run.write("Neighbors of representative atoms");
      // An input atom flagged "R" is its own representative; for another one the block of its
      // repAtom is printed. If atom 3 has no "R" and its repAtom is 17, block 17 appears in its
      // place.
      for (int a = 1; a <= asy; ++a) writeBlock(m.atom(a).repFlag == "R" ? a : m.atom(a).repAtom);
    }
    closeReport(run);
  }

  // List1 is filled in every mode, and here with the input atoms themselves, not with their
  // representatives.
  for (int a = 1; a <= asy; ++a)
    for (const std::string& item : neighbourItems(m, a)) run.list1(item);
}

}  // namespace lyrd::checker
