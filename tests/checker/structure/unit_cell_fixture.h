// The unit-cell stage on its own: a check run whose cell is set as the
// preparation leaves it, with helpers to find the surroundings' copies.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "checker/structure/symmetry.h"
#include "checker_fixture.h"

namespace lyrd::checkertest {

class UnitCellTest : public CheckRunTest {
 protected:
  // The cell as the preparation leaves it: the trigonometric values in
  // single precision, and the volume and the reciprocal angle alpha* from
  // the metric tensor G (V squared is its determinant; cos alpha* comes from
  // its inverse), not from the closed formulas the preparation uses.
  void setCell(float a, float b, float c, float alpha, float beta, float gamma) {
    CrystalModel& m = model();
    setCellMetric(m, a, b, c, alpha, beta, gamma);
    m.cellAlpha = alpha;
    m.cellBeta = beta;
    m.cellGamma = gamma;
    const double g11 = double{a} * a, g22 = double{b} * b, g33 = double{c} * c;
    const double g12 = double{a} * b * m.metric.cosGamma, g13 = double{a} * c * m.metric.cosBeta, g23 = double{b} * c * m.metric.cosAlpha;
    const double det = g11 * (g22 * g33 - g23 * g23) - g12 * (g12 * g33 - g23 * g13) + g13 * (g12 * g23 - g22 * g13);
    // Cofactors of G: the inverse times det.
    const double s22 = g11 * g33 - g13 * g13, s33 = g11 * g22 - g12 * g12, s23 = -(g11 * g23 - g12 * g13);
    const double cosAlphaStar = s23 / std::sqrt(s22 * s33);
    m.metric.cosAlphaStar = static_cast<float>(cosAlphaStar);
    m.metric.sinAlphaStar = static_cast<float>(std::sqrt(std::max(0.0, 1 - cosAlphaStar * cosAlphaStar)));
    m.volCalc = det > 0 ? static_cast<float>(std::sqrt(det)) : 0;
    m.cellUsable = det > 0 && m.volCalc > 0;
    m.latticeType = "P";
    m.noEquivPos = 1;
    m.equivPos[1] = "x,y,z";
    buildOperations(run());
  }
  // The atoms of the list that are copies of atom i, by their translations.
  std::vector<std::array<int, 3>> shiftsOf(int i) {
    std::vector<std::array<int, 3>> out;
    const CrystalModel& m = model();
    for (int n = m.noAtomCell + 1; n <= m.noAtom; ++n)
      if (m.atom(n).iAsym == i) out.push_back({m.atom(n).lt1, m.atom(n).lt2, m.atom(n).lt3});
    return out;
  }
  bool hasShift(int i, int k, int l, int n) { return copyAt(i, k, l, n) != 0; }
  // The atom number of the copy of atom i by (k, l, n); 0 when none.
  int copyAt(int i, int k, int l, int n) {
    const CrystalModel& m = model();
    for (int j = m.noAtomCell + 1; j <= m.noAtom; ++j) {
      const Atom& a = m.atom(j);
      if (a.iAsym == i && a.lt1 == k && a.lt2 == l && a.lt3 == n) return j;
    }
    return 0;
  }
  // The translations along a alone of the copies of atom i.
  std::vector<int> shiftsAlongA(int i) {
    std::vector<int> out;
    for (const auto& s : shiftsOf(i))
      if (s[1] == 0 && s[2] == 0) out.push_back(s[0]);
    return out;
  }
  void cellAtoms(int count) {
    // count atoms on a grid inside the cell, all of carbon.
    for (int i = 0; i < count; ++i)
      addInputAtom("C", std::to_string(i + 1), 0.05f + 0.09f * static_cast<float>(i % 10),
              0.05f + 0.09f * static_cast<float>((i / 10) % 10), 0.05f + 0.09f * static_cast<float>(i / 100));
  }
  int count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& s : lines) n += s == line;
    return n;
  }
};

}  // namespace lyrd::checkertest
