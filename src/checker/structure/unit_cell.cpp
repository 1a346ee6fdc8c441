// The unit cell and its surroundings and their orthogonal coordinates.
#include "checker/structure/unit_cell.h"

#include <cmath>

#include "checker/report/cell_listings.h"
#include "checker/structure/prepare.h"
#include "checker/structure/symmetry.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

// A value rounded to n decimals, in the report number style.
std::string rounded(float v, int n) { return reportNumberText(static_cast<float>(roundDecimals(v, n))); }

// The surroundings' margins along a, b, c as fractions of the edges: the
// search range times the reciprocal-cell lengths, so that every point within
// dmax of the cell, across any face, lies inside them.
std::array<float, 3> margins(const CrystalModel& m, float range) {
  const CellMetric& g = m.metric;
  return {range * g.sinAlpha / (g.a * g.omega), range * g.sinBeta / (g.b * g.omega),
          range * g.sinGamma / (g.c * g.omega)};
}

// Translations along one edge: the smallest whole number not below the margin, at least 1.
int reach(float margin) {
  const double n = std::ceil(static_cast<double>(margin));
  return n < 1 ? 1 : static_cast<int>(std::min(n, 1000.0));
}

bool finiteValues(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

void ChAxis(CheckRun& run, float xt, float yt, float zt, int k) {
  run.m.atom(k).orth = run.m.metric.orthogonalOfScaled(xt, yt, zt);
}

void CelRange(CheckRun& run) {
  CrystalModel& m = run.m;
  static const std::array<std::array<int, 3>, 8> corners = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& c = corners[i];
    m.corners[i] = m.metric.orthogonalOfScaled(m.cellA * static_cast<float>(c[0]), m.cellB * static_cast<float>(c[1]),
                                               m.cellC * static_cast<float>(c[2]));
    m.cornerLabel[i] = "(" + wholeNumberText(c[0]) + " " + wholeNumberText(c[1]) + " " + wholeNumberText(c[2]) + ")";
  }
  m.cornersSet = true;
}

void CentGrav(CheckRun& run) {
  CrystalModel& m = run.m;
  m.centre = m.metric.orthogonalOfScaled(m.cellA * 0.5f, m.cellB * 0.5f, m.cellC * 0.5f);
  if (run.mode == OutputMode::Maximum)
    run.write(" Center of Unit Cell :  " + rounded(m.centre.x, 3) + rounded(m.centre.y, 3) + rounded(m.centre.z, 3));
}

void ExtCell(CheckRun& run) {
  CrystalModel& m = run.m;
  m.dmax = 5;
  for (int i = 1; i <= m.noAtomCell; ++i) {
    const ElementData* el = run.element(m.atom(i).atomElem);
    if (el && (el->rme >= 1.7f || el->rng >= 2.0f)) {
      m.dmax = 5.5f;
      break;
    }
  }
  run.list1("Dmax = " + plainNumberText(m.dmax));
  const auto margin = margins(m, m.dmax);
  run.list1("NoAtomAsy = " + wholeNumberText(m.noAtomAsy));
  run.list1("NoAtomCell = " + wholeNumberText(m.noAtomCell));

  m.shifts.assign(1, {0, 0, 0});
  m.noShift = 0;
  m.noAtom = m.noAtomCell;
  if (!finiteValues({margin[0], margin[1], margin[2]}) || margin[0] <= 0 || margin[1] <= 0 || margin[2] <= 0) {
    run.SbErr("Surroundings not built: the cell constants give no margin");
    return;
  }
  const int na = reach(margin[0]), nb = reach(margin[1]), nc = reach(margin[2]);
  const long long vectors = static_cast<long long>(2 * na + 1) * (2 * nb + 1) * (2 * nc + 1) - 1;
  // Every translation within the margin adds an image of each cell atom, so
  // more translations than the list holds atoms cannot be built.
  if (vectors > kMaxListAtoms) {
    run.SbErr("Surroundings not built: " + wholeNumberText(vectors) + " lattice translations needed (at most " +
              wholeNumberText(kMaxListAtoms) + "), cell edges too short for Dmax = " + plainNumberText(m.dmax));
    return;
  }
  m.shifts.reserve(static_cast<std::size_t>(vectors) + 1);
  for (int k = -na; k <= na; ++k)
    for (int l = -nb; l <= nb; ++l)
      for (int n = -nc; n <= nc; ++n)
        if (k != 0 || l != 0 || n != 0)
          m.shifts.push_back({static_cast<int16>(k), static_cast<int16>(l), static_cast<int16>(n)});
  m.noShift = static_cast<int16>(m.shifts.size() - 1);

  // The surroundings compare positions as they stand: an atom at 0 and its
  // image at 1 are two atoms here.
  SiteIndex index(m, false);
  for (int n = 1; n <= m.noAtom; ++n) index.add(m, n);
  for (int i = 1; i <= m.noAtomCell; ++i) {
    for (int s = 1; s <= m.noShift; ++s) {
      const auto& t = m.shifts[static_cast<std::size_t>(s)];
      std::array<float, 3> p{};
      bool inside = true;
      for (std::size_t r = 0; r < 3 && inside; ++r) {
        p[r] = m.atom(i).fract[r] + static_cast<float>(t[r]);
        inside = p[r] - 1 <= margin[r] && p[r] >= -margin[r];
      }
      if (!inside || index.hasDuplicate(m, m.atom(i).iAsym, p)) continue;
      if (m.noAtom >= kMaxListAtoms) {
        if (!m.overflowShown) {
          m.overflowShown = true;
          run.SbErr("Overflow: NoAtom > 2000");
        }
        return;
      }
      ++m.noAtom;
      m.reserveAtom(m.noAtom);
      Atom& c = m.atom(m.noAtom);
      c = imageOf(m.atom(i));
      c.fract = p;
      c.iCrys = m.noAtom;
      c.lt1 = t[0];
      c.lt2 = t[1];
      c.lt3 = t[2];
      index.add(m, m.noAtom);
    }
  }
  run.list1("NoAtomTotal = " + wholeNumberText(m.noAtom));
}

void AllStr(CheckRun& run) {
  CrystalModel& m = run.m;
  const bool standard = run.mode == OutputMode::Standard;
  if (standard) {
    run.openReport();
    PrintS(run, m.noEquivPos);
  }
  SymOperation(run);
  m.noAtomCell = m.noAtom;
  if (standard) {
    run.openReport();
    run.write(" ");
    run.write("List of all Atoms in Unit Cell");
    Print2(run, m.noAtomCell);
  }
  CompForm(run);
  ChkDensity(run);

  // Without a real cell volume the cell's metric gives no lengths: the atoms
  // keep orthogonal coordinates of 0 and no surroundings are built.
  const bool usable = m.cellUsable &&
                      finiteValues({m.cellA, m.cellB, m.cellC, m.metric.sinAlpha, m.metric.cosAlpha, m.metric.sinBeta,
                                    m.metric.cosBeta, m.metric.sinGamma, m.metric.cosGamma, m.metric.cosAlphaStar,
                                    m.metric.sinAlphaStar}) &&
                      m.cellA > 0 && m.cellB > 0 && m.cellC > 0;
  if (!usable) {
    m.noAtom = m.noAtomCell;
    run.SbErr(m.metric.representable ? "Cell gives no real volume: surroundings and orthogonal coordinates skipped"
                                     : "Cell too large: surroundings and orthogonal coordinates skipped");
    run.openReport();
    return;
  }

  bool surroundings = true;
  if (m.noAtomCell > 300) {
    run.list2("No. of Atoms in Unit Cell = " + wholeNumberText(m.noAtomCell));
    surroundings = run.questions.buildSurroundings(m.noAtomCell);
  }
  CelRange(run);
  if (surroundings) {
    if (run.mode == OutputMode::Maximum) PrintC(run);
    ExtCell(run);
  } else {
    m.noAtom = m.noAtomCell;
  }

  run.openReport();
  CentGrav(run);
  for (int i = 1; i <= m.noAtom; ++i) {
    Atom& a = m.atom(i);
    ChAxis(run, m.cellA * a.fract[0], m.cellB * a.fract[1], m.cellC * a.fract[2], i);
    a.distC = length(a.orth - m.centre);
  }
  if (run.mode == OutputMode::Maximum) {
    run.write("Orthogonal Coordinates of All Atoms registered ");
    Print3(run, m.noAtom);
  }
}

}  // namespace lyrd::checker
