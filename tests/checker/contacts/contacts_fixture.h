// Test models for the contact stages: a check run over an element table
// whose radii and tolerances for H, D, C, O, Na, Si, Cl, Fe and Hg are
// binary fractions (0.25, 0.5, 0.75 ...), so every radius sum and limit is
// exact in single precision and a distance can sit exactly on a limit; the
// other rows are the shipped ones. Atoms are placed by orthogonal
// coordinates, the way the unit-cell stage leaves them.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "checker_fixture.h"

namespace lyrd::checkertest {

// One ATMDAT2.txt data row by its fixed columns.
inline std::string elementRowText(const std::string& symbol, int number, int natTable, const char* rbd, const char* rme,
                                  const char* rvw, const char* rct, const char* rng, const char* elNeg,
                                  const char* weight, const char* tolCatLow, const char* tolCatHigh,
                                  const char* tolAnLow, const char* tolAnHigh) {
  std::string line(80, ' ');
  auto put = [&](std::size_t column, const std::string& text) { line.replace(column - 1, text.size(), text); };
  put(8, symbol);
  std::string num = std::to_string(number);
  put(16 - num.size(), num);
  put(18, std::to_string(natTable));
  put(21, rbd);
  put(27, rme);
  put(33, rvw);
  put(39, rct);
  put(45, rng);
  put(51, elNeg);
  put(59, weight);
  put(66, tolCatLow);
  put(69, tolCatHigh);
  put(72, tolAnLow);
  put(75, tolAnHigh);
  return line;
}

inline const ElementDataTable& exactElements() {
  static const ElementDataTable table = [] {
    std::vector<std::string> lines = fileLines(dataFolder() / "ATMDAT2.txt");
    // symbol, number, class, rbd, rme, rvw, rct, rng, elNeg, weight, tolerances
    const std::vector<std::string> rows = {
        elementRowText("H", 1, 1, "0.25", "0.25", "1.25", "0.25", "1.25", "2.2", "1.0079", ".5", ".5", ".5", ".5"),
        elementRowText("C", 6, 0, "0.75", "0.75", "1.75", "0.25", "1.50", "2.6", "12.011", ".5", ".5", ".5", ".5"),
        elementRowText("O", 8, 1, "0.75", "0.75", "1.50", "0.75", "1.25", "3.4", "15.999", ".0", ".0", ".0", ".0"),
        elementRowText("Na", 11, 2, "1.50", "1.75", "2.25", "1.00", "2.25", ".93", "22.990", ".5", ".5", ".5", ".5"),
        elementRowText("Si", 14, 0, "1.00", "1.00", "2.00", "0.25", "2.00", "1.9", "28.086", ".5", ".5", ".5", ".5"),
        elementRowText("Cl", 17, 1, "1.00", "1.00", "1.75", "0.25", "1.75", "3.2", "35.453", ".5", ".5", ".5", ".5"),
        elementRowText("Fe", 26, 2, "1.25", "1.25", "2.00", "0.50", "2.00", "1.8", "55.845", ".5", ".5", ".5", ".5"),
        elementRowText("Hg", 80, 2, "1.25", "1.50", "1.50", "1.00", "1.50", "2.0", "200.59", ".5", ".5", ".5", ".5"),
        elementRowText("D", 104, 1, "0.25", "0.25", "1.25", "0.25", "1.25", "2.2", "2.0141", ".5", ".5", ".5", ".5"),
    };
    for (const std::string& row : rows) {
      std::string number = row.substr(12, 3);
      for (std::string& line : lines)
        if (line.size() >= 15 && line[0] != '*' && line.substr(12, 3) == number) line = row;
    }
    ElementDataTable t;
    t.parse(lines);
    return t;
  }();
  return table;
}

class ContactsTest : public CheckRunTest {
 protected:
  // A run over the exact element table.
  CheckRun& crun(OutputMode mode = OutputMode::Minimum) {
    if (!crun_) {
      crun_ = std::make_unique<CheckRun>(model_, exactElements(), shippedPositions(), sink_, sink_, report_, mode,
                                         dir_.string());
    }
    return *crun_;
  }
  const ElementDataTable& table() const { return exactElements(); }

  // Appends an atom at orthogonal x, y, z; `of` names the input atom it is
  // an image of (0: it is an input atom itself). The label is the symbol and
  // `num`. Counts are set by finish().
  int add(const std::string& symbol, const std::string& num, float x, float y, float z, float occ = 1, int of = 0) {
    int n = ++count_;
    Atom& a = model_.atom(n);
    a.labelEl = symbol;
    a.labelNum = num;
    a.atomElem = static_cast<int16>(exactElements().number(symbol));
    a.orth.x = x;
    a.orth.y = y;
    a.orth.z = z;
    a.occ = occ;
    a.iCrys = static_cast<int16>(n);
    a.iAsym = static_cast<int16>(of == 0 ? n : of);
    a.symc = 1;
    return n;
  }
  // Sets the counts: the first `asy` atoms are input atoms, the first
  // `cell` (default all) the unit cell, all of them the list.
  void finish(int asy, int cell = 0, float dmax = 5) {
    model_.noAtomIn = static_cast<int16>(asy);
    model_.noAtomAsy = static_cast<int16>(asy);
    model_.noAtomCell = static_cast<int16>(cell == 0 ? count_ : cell);
    model_.noAtom = static_cast<int16>(count_);
    model_.dmax = dmax;
  }
  // A six-ring of carbons (C-C 1.5 A) with their hydrogens (C-H 1.0 A) on a
  // centre of symmetry at the origin: C1-C3 and H1-H3 (atoms 1 to 6) are the
  // input atoms, the other half their images.
  void addCentrosymmetricRing() {
  const float c60 = 0.5f, s60 = 0.8660254f;
  const float cx[6] = {1, c60, -c60, -1, -c60, c60};
  const float cy[6] = {0, s60, s60, 0, -s60, -s60};
  for (int k = 0; k < 3; ++k) add("C", std::to_string(k + 1), 1.5f * cx[k], 1.5f * cy[k], 0);
  for (int k = 0; k < 3; ++k) add("H", std::to_string(k + 1), 2.5f * cx[k], 2.5f * cy[k], 0);
  for (int k = 3; k < 6; ++k) add("C", std::to_string(k - 2), 1.5f * cx[k], 1.5f * cy[k], 0, 1, k - 2);
  for (int k = 3; k < 6; ++k) add("H", std::to_string(k - 2), 2.5f * cx[k], 2.5f * cy[k], 0, 1, k + 1);
  finish(6);
  }
  const Neighbour* pair(int a, int b) const {
    for (const Neighbour& e : model_.nb[static_cast<std::size_t>(a)])
      if (e.atom == b) return &e;
    return nullptr;
  }
  char code(int a, int b) const {
    const Neighbour* e = pair(a, b);
    return e != nullptr ? e->code : '?';
  }

  int count_ = 0;
  std::unique_ptr<CheckRun> crun_;
};

}  // namespace lyrd::checkertest
