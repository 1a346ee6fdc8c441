// Coordinates, radii and neighbour sections of the report; List1's
// neighbour items.
#include "checker/report/distance_report.h"

#include <algorithm>

#include "checker/report/cell_listings.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/report_line.h"

namespace lyrd::checker {

namespace {

constexpr int kBlockColumns = 12;
constexpr int kListNeighbours = 25;

// Padding never cuts: a text longer than the width stays whole.
std::string padRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}
std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string signedInt(int v) { return signedNumberText(static_cast<float>(v)); }

// The number with one leading blank and exactly three decimals.
std::string threeDecimalText(float v) { return " " + fixedDecimalsText(v, 3); }

int atomCount(const CrystalModel& m) { return std::clamp<int>(m.noAtom, 0, static_cast<int>(m.atoms.size()) - 1); }

void closeReport(CheckRun& run) { run.report.close(); }

}  // namespace

std::vector<std::string> neighbourBlock(const CrystalModel& m, int i) {
  const auto& row = m.nb[static_cast<std::size_t>(i)];
  const std::string head = padLeft(signedInt(i), 4) + " " + padRight(m.atom(i).label(), 5) +
                           padLeft(signedInt(static_cast<int>(row.size())), 4);
  std::string numbers = head, labels = head, distances = head, codes = head;
  for (int k = 0; k < kBlockColumns; ++k) {
    const bool filled = k < static_cast<int>(row.size()) && row[static_cast<std::size_t>(k)].atom != 0;
    if (!filled) {
      numbers += "     ";
      labels += "      ";
      distances += "     ";
      codes += "      ";
      continue;
    }
    const Neighbour& e = row[static_cast<std::size_t>(k)];
    numbers += padLeft(signedInt(e.atom), 6);
    labels += " " + padRight(m.atom(e.atom).label(), 5);
    distances += threeDecimalText(e.dist);
    codes += std::string(" ") + (e.code != 0 ? std::string(1, e.code) : std::string(" ")) + "    ";
  }
  return {" ", numbers, labels, distances, codes};
}

void PrintD(CheckRun& run, int i) {
  for (const std::string& line : neighbourBlock(run.m, i)) run.write(line);
}

void PrintR(CheckRun& run, int NoAtomSp) {
  run.write(" ");
  run.write(" Atom Radii");
  run.write(" Elem     Nat(table)  Rbd     Rme     Rct     Rng     Rvw     El-Neg");
  const int last = std::min<int>(NoAtomSp, static_cast<int>(run.m.spElem.size()) - 1);
  for (int k = 1; k <= last; ++k) {
    const int z = run.m.spElem[static_cast<std::size_t>(k)];
    if (z >= 105) continue;
    const ElementData* e = run.element(z);
    if (e == nullptr) continue;  // an element the table does not hold has no row to show
    ReportLine line;
    line.at(2, e->elemSymbol)
        .at(11, signedNumberText(e->natTable))
        .at(23, signedNumberText(e->rbd))
        .at(31, signedNumberText(e->rme))
        .at(39, signedNumberText(e->rct))
        .at(47, signedNumberText(e->rng))
        .at(55, signedNumberText(e->rvw))
        .at(63, signedNumberText(e->elNeg));
    run.write(line);
  }
}

std::vector<std::string> neighbourItems(const CrystalModel& m, int atom) {
  std::vector<std::string> items;
  items.push_back(" " + padRight(padRight(m.atom(atom).label(), 5) + signedInt(atom), 9));
  const auto& row = m.nb[static_cast<std::size_t>(atom)];
  for (std::size_t k = 0; k < row.size() && k < static_cast<std::size_t>(kListNeighbours); ++k) {
    const Neighbour& e = row[k];
    if (e.atom == 0) break;
    items.push_back("      " + padRight(m.atom(e.atom).label() + signedInt(e.atom), 9) + "   " +
                    threeDecimalText(e.dist));
  }
  return items;
}

void OutP(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = atomCount(m);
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
  closeReport(run);

  run.openReport();
  PrintR(run, m.noAtomSp);
  closeReport(run);

  if (run.mode != OutputMode::NoOutput) {
    run.openReport();
    if (run.mode == OutputMode::Maximum) {
      run.write("Neighbors of all atoms registered");
      for (int i = 1; i <= n; ++i) PrintD(run, i);
    } else {
      run.write(" ");
      run.write("Neighbors of representative atoms");
      for (int a = 1; a <= asy; ++a) PrintD(run, m.atom(a).repFlag == "R" ? a : m.atom(a).repAtom);
    }
    closeReport(run);
  }

  for (int a = 1; a <= asy; ++a)
    for (const std::string& item : neighbourItems(m, a)) run.list1(item);
}

}  // namespace lyrd::checker
