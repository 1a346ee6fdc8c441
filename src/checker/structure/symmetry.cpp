// Symmetry operations and the expansion of the input atoms to the unit cell.
#include "checker/structure/symmetry.h"

#include <algorithm>
#include <cmath>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

bool XYZtoMV(std::string_view SMW, SymMatrix& smwMat, SymVector& smwVec, std::string& problem) {
  smwMat = {};
  smwVec = {};
  problem.clear();
  const std::string text = trim(SMW);
  int commas = 0;
  for (char c : text)
    if (c == ',') ++commas;
  if (commas != 2) {
    problem = "Equivalent Position needs two commas: " + text;
    return false;
  }
  std::size_t r = 0;
  float s = 1;
  bool lastWasDigit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = isDigit(c);
    if (digit && lastWasDigit) {
      problem = "Number of more than one digit in SMW  " + text;
      smwMat = {};
      smwVec = {};
      return false;
    }
    lastWasDigit = digit;
    if (c == ' ' || c == '+' || c == '/' || c == '0') continue;
    if (c == '-') {
      s = -s;
    } else if (c == 'x' || c == 'X' || c == 'y' || c == 'Y' || c == 'z' || c == 'Z') {
      const std::size_t col = (c == 'x' || c == 'X') ? 0 : (c == 'y' || c == 'Y') ? 1 : 2;
      smwMat[r][col] = s;
      s = 1;
    } else if (digit) {
      const float b = s * static_cast<float>(c - '0');
      smwVec[r] = smwVec[r] == 0 ? b : smwVec[r] / b;
      s = 1;
    } else if (c == ',') {
      ++r;
      s = 1;
    } else if (c == '.' || c == ';') {
      // The parse ends here; only a mark at the very end of a complete
      // position leaves a meaningful operation.
      if (trim(std::string_view(text).substr(i + 1)).empty() && r == 2) return true;
      problem = std::string("Parse of SMW ended early at \"") + c + "\"  " + text;
      smwMat = {};
      smwVec = {};
      return false;
    } else {
      problem = std::string("Illegal Character in SMW  ") + c;
      smwMat = {};
      smwVec = {};
      return false;
    }
  }
  return true;
}

void buildOperations(CheckRun& run) {
  CrystalModel& m = run.m;
  const int given = std::min<int>({m.noEquivPos, kMaxEquivPos, static_cast<int>(m.equivPos.size()) - 1});
  int kept = 0;
  for (int k = 1; k <= given; ++k) {
    SymMatrix mat;
    SymVector vec;
    std::string problem;
    const std::string pos = m.equivPos[static_cast<std::size_t>(k)];
    if (!XYZtoMV(pos, mat, vec, problem)) {
      run.SbErr(problem);
      run.SbErr("Equivalent Position not read, left out: " + pos);
      continue;
    }
    ++kept;
    const auto slot = static_cast<std::size_t>(kept);
    m.equivPos[slot] = pos;
    m.symMat[slot] = mat;
    m.symVec[slot] = vec;
  }
  for (int k = kept + 1; k <= given; ++k) m.equivPos[static_cast<std::size_t>(k)].clear();
  m.noEquivPos = static_cast<int16>(kept);
}

float TrmX(float xw) {
  if (xw >= 0.9999f) {
    // As many whole steps of 1 as a loop of subtractions would take, counted
    // at once so that a large value does not loop for ever.
    const double steps = std::floor(static_cast<double>(xw) - 0.9999f) + 1;
    xw = static_cast<float>(static_cast<double>(xw) - steps);
    while (xw >= 0.9999f) xw -= 1;  // at most once, for rounding
  }
  if (xw < 0) xw += 1;
  return xw;
}

SiteMetric siteMetric(const CrystalModel& m) {
  SiteMetric s;
  const double a = m.cellA, b = m.cellB, c = m.cellC;
  const double ca = m.metric.cosAlpha, cb = m.metric.cosBeta, cg = m.metric.cosGamma;
  const double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  if (!m.cellUsable || !(a > 0) || !(b > 0) || !(c > 0) || !(root > 0) || !std::isfinite(a * b * c * root))
    return s;
  const double omega = std::sqrt(root);
  s.g = {{{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}}};
  s.reciprocal = {m.metric.sinAlpha / (a * omega), m.metric.sinBeta / (b * omega), m.metric.sinGamma / (c * omega)};
  s.usable = true;
  for (double r : s.reciprocal) s.usable = s.usable && std::isfinite(r) && r > 0;
  return s;
}

bool sameSite(const Atom& a, int iAsym, const std::array<float, 3>& p, bool wrap, const SiteMetric& metric) {
  if (a.iAsym != iAsym) return false;
  std::array<double, 3> d{};
  for (std::size_t r = 0; r < 3; ++r) {
    d[r] = static_cast<double>(p[r]) - a.fract[r];
    if (wrap) d[r] -= std::round(d[r]);
    if (!std::isfinite(d[r])) return false;
  }
  if (!metric.usable) {
    for (double v : d)
      if (!(std::fabs(v) < kSiteTolerance)) return false;
    return true;
  }
  double squared = 0;
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) squared += metric.g[r][c] * d[r] * d[c];
  return squared < static_cast<double>(kSiteDistance) * kSiteDistance;
}

SiteIndex::SiteIndex(const CrystalModel& m, bool wrap) : wrap_(wrap), metric_(siteMetric(m)), slots_(256) {
  // A grid cell no narrower than the tolerance along its edge (with room for
  // rounding), so that a duplicate lies in the cell of the position or next to it.
  for (std::size_t r = 0; r < 3; ++r) {
    const double reach = metric_.usable ? kSiteDistance * metric_.reciprocal[r] : kSiteTolerance;
    const double n = std::floor(0.9 / reach);
    cells_[r] = n < 1 ? 1 : static_cast<int>(std::min<double>(n, kMaxCells));
    // Positions as they stand may lie whole edges apart: there the grid cell
    // is as wide as the tolerance needs, even wider than an edge.
    width_[r] = std::max(1.0 / cells_[r], reach / 0.9);
    const double cellsAlong = wrap_ ? reach * cells_[r] : reach / width_[r];
    reachCells_[r] = std::isfinite(cellsAlong) ? std::min(cellsAlong / 0.9, 1.0) : 1.0;
  }
}

double SiteIndex::gridCoordinate(std::size_t r, float p) const {
  double v = p;
  if (!std::isfinite(v)) v = 0;
  if (wrap_) v -= std::floor(v);
  return std::clamp(wrap_ ? v * cells_[r] : v / width_[r], -1.0e6, 1.0e6);
}

int SiteIndex::wrapped(std::size_t r, int i) const { return wrap_ ? ((i % cells_[r]) + cells_[r]) % cells_[r] : i; }

std::array<int, 3> SiteIndex::cellOf(const std::array<float, 3>& p) const {
  std::array<int, 3> c{};
  for (std::size_t r = 0; r < 3; ++r) c[r] = wrapped(r, static_cast<int>(std::floor(gridCoordinate(r, p[r]))));
  return c;
}

std::uint64_t SiteIndex::key(int i, int j, int k) {
  const auto part = [](int v) { return static_cast<std::uint64_t>(v + (1 << 20)) & 0x1FFFFFu; };
  return (part(i) << 42) | (part(j) << 21) | part(k);
}

namespace {

std::size_t slotHash(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
}

}  // namespace

std::size_t SiteIndex::slotIndex(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = slotHash(key, mask);
  while (slots_[s].last != 0 && slots_[s].key != key) s = (s + 1) & mask;
  return s;
}

SiteIndex::Slot& SiteIndex::addSlot(std::uint64_t key) {
  if (2 * (usedSlots_ + 1) > slots_.size()) {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& e : old) {
      if (e.last == 0) continue;
      std::size_t s = slotHash(e.key, mask);
      while (slots_[s].last != 0) s = (s + 1) & mask;
      slots_[s] = e;
    }
  }
  Slot& s = slots_[slotIndex(key)];
  if (s.last == 0) {
    s.key = key;
    ++usedSlots_;
  }
  return s;
}

void SiteIndex::add(const CrystalModel& m, int n) {
  const auto c = cellOf(m.atom(n).fract);
  if (before_.size() <= static_cast<std::size_t>(n)) before_.resize(static_cast<std::size_t>(n) + 1 + before_.size() / 2, 0);
  Slot& slot = addSlot(key(c[0], c[1], c[2]));
  before_[static_cast<std::size_t>(n)] = slot.last;
  slot.last = n;
}

bool SiteIndex::hasDuplicate(const CrystalModel& m, int iAsym, const std::array<float, 3>& p) const {
  // Along each edge, the grid cells that the tolerance around the position
  // reaches: mostly its own alone, at most the three around it. Distinct
  // cells only: with one or two cells along an edge the wrapped neighbours
  // coincide. Fixed arrays: this runs for every image tried, and allocating
  // there would be most of its cost.
  std::array<std::array<int, 3>, 3> along{};
  std::array<std::size_t, 3> count{};
  for (std::size_t r = 0; r < 3; ++r) {
    const double u = gridCoordinate(r, p[r]);
    const int low = static_cast<int>(std::floor(u - reachCells_[r]));
    const int high = std::min(low + 2, static_cast<int>(std::floor(u + reachCells_[r])));
    for (int i = low; i <= high; ++i) {
      const int v = wrapped(r, i);
      const auto end = along[r].begin() + static_cast<std::ptrdiff_t>(count[r]);
      if (std::find(along[r].begin(), end, v) == end) along[r][count[r]++] = v;
    }
  }
  for (std::size_t a = 0; a < count[0]; ++a)
    for (std::size_t b = 0; b < count[1]; ++b)
      for (std::size_t d = 0; d < count[2]; ++d)
        for (int n = slots_[slotIndex(key(along[0][a], along[1][b], along[2][d]))].last; n != 0;
             n = before_[static_cast<std::size_t>(n)])
          if (sameSite(m.atom(n), iAsym, p, wrap_, metric_)) return true;
  return false;
}

namespace {

// The state of one expansion: the atom count and the duplicate index.
struct Expansion {
  CheckRun& run;
  int nStored = 0;
  SiteIndex index;
};

void reportOverflow(CheckRun& run) {
  if (run.m.overflowShown) return;
  run.m.overflowShown = true;
  run.SbErr("Overflow: NoAtom > 2000");
}

// Stores a copy of atom IC at `p` as the next atom; false when the list is full.
bool storeCopy(Expansion& e, int IC, const std::array<float, 3>& p, int16 symc) {
  CrystalModel& m = e.run.m;
  if (e.nStored >= kMaxListAtoms) {
    reportOverflow(e.run);
    return false;
  }
  ++e.nStored;
  m.reserveAtom(e.nStored);
  const Atom& src = m.atom(IC);
  Atom& dst = m.atom(e.nStored);
  dst = imageOf(src);
  dst.symc = symc;
  dst.iCrys = static_cast<int16>(e.nStored);
  dst.fract = p;
  e.index.add(m, e.nStored);
  return true;
}

// The duplicate test against the atoms stored so far.
bool ChkDbl(const Expansion& e, int IC, const std::array<float, 3>& p) {
  return e.index.hasDuplicate(e.run.m, e.run.m.atom(IC).iAsym, p);
}

// Stores a centred copy of atom IC unless a coordinate lies within the
// tolerance of 1 (its image near 0 is, or will be, in the list).
void StoAtm(Expansion& e, int IC, const std::array<float, 3>& p) {
  if (ChkDbl(e, IC, p)) return;
  for (float v : p)
    if (std::fabs(v - 1) < kSiteTolerance) return;
  storeCopy(e, IC, p, e.run.m.atom(IC).symc);
}

// One centring pass over the atoms stored at its start.
void LaTyp(Expansion& e, float ctx, float cty, float ctz) {
  const int count = e.nStored;
  for (int i = 1; i <= count; ++i) {
    const Atom& a = e.run.m.atom(i);
    const std::array<float, 3> p = {TrmX(a.fract[0] + ctx), TrmY(a.fract[1] + cty), TrmZ(a.fract[2] + ctz)};
    if (ChkDbl(e, i, p)) continue;
    StoAtm(e, i, p);
  }
}

// A coordinate of an operation's image brought into the cell by one step.
float intoCell(float v) {
  if (std::fabs(v - 1) < 0.00001f) return 0;
  if (v < 0) return v + 1;
  if (v > 1) return v - 1;
  return v;
}

}  // namespace

void SymOperation(CheckRun& run) {
  CrystalModel& m = run.m;
  Expansion e{run, 0, SiteIndex(m, true)};
  e.nStored = std::min<int>(m.noAtomAsy, kMaxAtoms);
  for (int n = 1; n <= e.nStored; ++n) e.index.add(m, n);
  const int asym = e.nStored;
  const int ops = std::min<int>(m.noEquivPos, kMaxEquivPos);
  for (int i = 1; i <= asym; ++i) {
    int copyNo = 1;
    for (int k = 1; k <= ops; ++k) {
      const auto& mat = m.symMat[static_cast<std::size_t>(k)];
      const auto& vec = m.symVec[static_cast<std::size_t>(k)];
      const auto& f = m.atom(i).fract;
      std::array<float, 3> p{};
      for (std::size_t r = 0; r < 3; ++r) {
        double sum = 0;
        for (std::size_t c = 0; c < 3; ++c) sum += static_cast<double>(mat[r][c]) * f[c];
        sum += vec[r];
        p[r] = intoCell(static_cast<float>(sum));
      }
      if (ChkDbl(e, i, p)) continue;
      if (!storeCopy(e, i, p, static_cast<int16>(copyNo + 1))) break;
      m.atom(e.nStored).symOp = static_cast<int16>(k);
      ++copyNo;
    }
  }
  m.noAtom = static_cast<int16>(e.nStored);
  run.list1("NoAtom after Sym Matrix = " + wholeNumberText(m.noAtom));
  run.list1("Lattice Type = " + m.latticeType);

  const float third = 0.333333f, twoThirds = 0.666667f;
  const std::string& lt = m.latticeType;
  if (lt == "A") {
    LaTyp(e, 0, 0.5f, 0.5f);
  } else if (lt == "B") {
    LaTyp(e, 0.5f, 0, 0.5f);
  } else if (lt == "C") {
    LaTyp(e, 0.5f, 0.5f, 0);
  } else if (lt == "I") {
    LaTyp(e, 0.5f, 0.5f, 0.5f);
  } else if (lt == "F") {
    LaTyp(e, 0, 0.5f, 0.5f);
    LaTyp(e, 0.5f, 0, 0.5f);
    LaTyp(e, 0.5f, 0.5f, 0);
  } else if (lt == "R" && (m.keySG == "h" || m.keySG == "H")) {
    LaTyp(e, third, twoThirds, twoThirds);
    LaTyp(e, twoThirds, third, third);
  }
  m.noAtom = static_cast<int16>(e.nStored);
  run.list1("NoAtom in Unit Cell = " + wholeNumberText(m.noAtom));
}

}  // namespace lyrd::checker
