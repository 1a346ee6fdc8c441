// Neighbour rows, representatives, contact codes and the contact lists.
#include "checker/contacts/distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "checker/contacts/bonding_classes.h"
#include "checker/contacts/element_lookup.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

// Pairs closer than this squared distance (about 0.014 A) are one site
// given twice, never neighbours.
constexpr double kMinSquared = 0.0002;

int atomCount(const CrystalModel& m) { return std::clamp<int>(m.noAtom, 0, static_cast<int>(m.atoms.size()) - 1); }

// Squared distance of two atoms: the differences of the single coordinates,
// squared and summed in double.
double squaredDistance(const Atom& a, const Atom& b) {
  const Position d = a.orth - b.orth;
  return static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z;
}

float round3(float v) { return static_cast<float>(roundDecimals(v, 3)); }

void clearTable(CrystalModel& m) {
  for (auto& row : m.nb) row.clear();
}

// The rows by comparing every pair and inserting into sorted rows: used when
// a coordinate is not a finite number, where no grid can hold the atoms.
void allPairRows(CrystalModel& m, double range2) {
  int n = atomCount(m);
  for (int i = 1; i <= n; ++i) {
    std::vector<Neighbour>& row = m.nb[static_cast<std::size_t>(i)];
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      double q = squaredDistance(m.atom(i), m.atom(j));
      if (q > range2 || q < kMinSquared) continue;
      Neighbour nb;
      nb.atom = static_cast<int16>(j);
      nb.dist = static_cast<float>(std::sqrt(q));
      auto at = std::find_if(row.begin(), row.end(), [&](const Neighbour& e) { return e.dist > nb.dist; });
      row.insert(at, nb);
    }
    if (row.size() > static_cast<std::size_t>(kMaxNeighbours)) row.resize(kMaxNeighbours);
  }
}

bool inElementSetP(int z) {
  switch (z) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 32:
    case 33:
    case 34:
    case 35:
    case 51:
    case 52:
    case 53:
      return true;
    default:
      return false;
  }
}

// The rule of one pair type: which radius sum, which tolerances, whether a
// bond code exists.
struct PairLimits {
  bool classified = false;
  float dMin = 0, dMax = 0, vdwSum = 0, dvw = 0;
  bool hasBond = false;
  char bond = 0;
};

// Whether the pair type is `code`, compared character by character: this
// runs for every pair type of every neighbour, where a library comparison
// per case would cost more than the check itself.
bool is(std::string_view BTP, const char (&code)[4]) {
  return BTP.size() == 3 && BTP[0] == code[0] && BTP[1] == code[1] && BTP[2] == code[2];
}

PairLimits pairLimits(const CheckRun& run, std::string_view BTP, int A, int B, float V) {
  const Atom& a = run.m.atom(A);
  const Atom& b = run.m.atom(B);
  const ElementData& ea = elementRow(run, a.atomElem);
  const ElementData& eb = elementRow(run, b.atomElem);
  PairLimits p;
  auto anionAnion = [&] {
    float s = ea.rbd + eb.rbd;
    p.dMin = s - std::max(ea.tolAnLow, eb.tolAnLow);
    if (a.atomElem == 1 || a.atomElem == 104 || b.atomElem == 1 || b.atomElem == 104) p.dMin = s - 0.35f;
    p.dMax = s + std::max(ea.tolAnHigh, eb.tolAnHigh);
  };
  auto anionCation = [&] {  // A the anion, B the cation
    float s = ea.rng + eb.rct;
    p.dMin = s - std::max(eb.tolCatLow, ea.tolAnLow);
    p.dMax = s + std::max(eb.tolCatHigh, ea.tolAnHigh);
  };
  auto cationAnion = [&] {  // A the cation, B the anion
    float s = ea.rct + eb.rng;
    p.dMin = s - std::max(ea.tolCatLow, eb.tolAnLow);
    p.dMax = s + std::max(ea.tolCatHigh, eb.tolAnHigh);
  };
  p.classified = true;
  p.hasBond = true;
  p.vdwSum = V;
  p.dvw = V - 0.5f;
  if (is(BTP, "0-0") || is(BTP, "0-1") || is(BTP, "1-0") || is(BTP, "1-1")) {
    anionAnion();
    p.bond = 'B';
  } else if (is(BTP, "0-2") || is(BTP, "1-2")) {
    anionCation();
    p.bond = a.atomElem == 6 ? 'B' : 'C';
  } else if (is(BTP, "0-3") || is(BTP, "1-3")) {
    anionCation();
    p.bond = 'C';
  } else if (is(BTP, "2-0") || is(BTP, "2-1")) {
    cationAnion();
    p.bond = b.atomElem == 6 ? 'B' : 'C';
  } else if (is(BTP, "3-0") || is(BTP, "3-1")) {
    cationAnion();
    p.bond = 'C';
  } else if (is(BTP, "2-2") || is(BTP, "2-3") || is(BTP, "3-2")) {
    float s = ea.rme + eb.rme;
    p.dMin = s - 0.4f;
    p.dMax = s + 0.5f;
    p.bond = 'M';
  } else if (is(BTP, "3-3")) {
    float s = a.atomRadius + b.atomRadius;
    p.dMin = s - 0.5f;
    p.dMax = s + 0.5f;
    p.dvw = V - 0.4f;
    p.bond = 'M';
  } else if (is(BTP, "0-4") || is(BTP, "1-4")) {
    anionCation();
    p.bond = inElementSetP(b.atomElem) ? 'B' : 'C';
  } else if (is(BTP, "4-0") || is(BTP, "4-1")) {
    cationAnion();
    p.bond = inElementSetP(a.atomElem) ? 'B' : 'C';
  } else if (is(BTP, "2-4") || is(BTP, "3-4")) {
    float s = ea.rbd + eb.rct;
    p.dMin = s - 0.4f;
    p.hasBond = false;
    p.vdwSum = ea.rvw + eb.rct;
    p.dvw = p.vdwSum - 0.5f;
  } else if (is(BTP, "4-2") || is(BTP, "4-3")) {
    float s = ea.rct + eb.rbd;
    p.dMin = s - 0.4f;
    p.hasBond = false;
    p.vdwSum = ea.rct + eb.rvw;
    p.dvw = p.vdwSum - 0.5f;
  } else {
    p.classified = false;
  }
  return p;
}

// Adds a pair to one contact list unless that pair of input atoms is there
// at the same distance.
void addContact(CheckRun& run, std::vector<Contact>& list, std::unordered_set<std::uint64_t>& seen, bool& fullShown,
                std::string_view fullMessage, int IA, int IB, float DST, float limit) {
  const CrystalModel& m = run.m;
  int a = m.atom(IA).iAsym;
  int b = m.atom(IB).iAsym;
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof DST);
  std::memcpy(&bits, &DST, sizeof bits);
  auto lo = static_cast<std::uint16_t>(std::min(a, b));
  auto hi = static_cast<std::uint16_t>(std::max(a, b));
  std::uint64_t key = (std::uint64_t{lo} << 48) | (std::uint64_t{hi} << 32) | bits;
  if (seen.count(key) != 0) return;
  if (list.size() >= static_cast<std::size_t>(kMaxContacts)) {
    if (!fullShown) {
      fullShown = true;
      run.SbErr(fullMessage);
    }
    return;
  }
  seen.insert(key);
  list.push_back(Contact{static_cast<int16>(a), static_cast<int16>(b), DST, limit});
}

}  // namespace

void DistCalcAllPairs(CheckRun& run) {
  CrystalModel& m = run.m;
  clearTable(m);
  allPairRows(m, static_cast<double>(m.dmax) * static_cast<double>(m.dmax));
}

// Candidates come from a grid of cubic cells at least dmax wide over the
// orthogonal coordinates: an atom's neighbours lie in its own cell and the
// 26 around it. Each candidate passes the same test as in the all-pair
// comparison, and one sort by (distance, atom number) gives the order that
// insertion in ascending atom number gives.
void DistCalc(CheckRun& run) {
  CrystalModel& m = run.m;
  clearTable(m);
  const int n = atomCount(m);
  const double range2 = static_cast<double>(m.dmax) * static_cast<double>(m.dmax);
  if (n < 2 || !(range2 >= kMinSquared)) {
    if (n >= 2 && std::isnan(range2)) allPairRows(m, range2);
    return;
  }
  double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()};
  double hi[3] = {-lo[0], -lo[1], -lo[2]};
  for (int i = 1; i <= n; ++i) {
    const Atom& a = m.atom(i);
    const double c[3] = {a.orth.x, a.orth.y, a.orth.z};
    for (int d = 0; d < 3; ++d) {
      if (!std::isfinite(c[d])) {
        allPairRows(m, range2);
        return;
      }
      lo[d] = std::min(lo[d], c[d]);
      hi[d] = std::max(hi[d], c[d]);
    }
  }
  // Atoms spread wider than a double holds: no grid spans them.
  for (int d = 0; d < 3; ++d)
    if (!std::isfinite(hi[d] - lo[d])) {
      allPairRows(m, range2);
      return;
    }
  // A little wider than dmax, so that rounding of the single differences
  // never puts a neighbour two cells away; wider still when the atoms spread
  // so far that the grid would grow too large. The cell counts are taken in
  // double, where no spread overflows them, and the loop ends with at most
  // 4 n + 64 cells, so they convert to whole numbers safely.
  double width = static_cast<double>(m.dmax) * 1.0001 + 1e-6;
  long long dims[3] = {1, 1, 1};
  for (;;) {
    double along[3];
    double cells = 1;
    for (int d = 0; d < 3; ++d) {
      along[d] = std::floor((hi[d] - lo[d]) / width) + 1;
      cells *= along[d];
    }
    if (cells <= 4.0 * n + 64) {
      for (int d = 0; d < 3; ++d) dims[d] = static_cast<long long>(along[d]);
      break;
    }
    width *= 2;
  }
  auto cellIndex = [&](int d, double v) {
    long long k = static_cast<long long>(std::floor((v - lo[d]) / width));
    return std::clamp<long long>(k, 0, dims[d] - 1);
  };
  const auto cellCount = static_cast<std::size_t>(dims[0] * dims[1] * dims[2]);
  std::vector<std::array<long long, 3>> where(static_cast<std::size_t>(n) + 1);
  std::vector<int> start(cellCount + 1, 0);
  auto flat = [&](long long x, long long y, long long z) {
    return static_cast<std::size_t>((x * dims[1] + y) * dims[2] + z);
  };
  for (int i = 1; i <= n; ++i) {
    const Atom& a = m.atom(i);
    auto& w = where[static_cast<std::size_t>(i)];
    w = {cellIndex(0, a.orth.x), cellIndex(1, a.orth.y), cellIndex(2, a.orth.z)};
    ++start[flat(w[0], w[1], w[2]) + 1];
  }
  for (std::size_t c = 0; c < cellCount; ++c) start[c + 1] += start[c];
  std::vector<int16> members(static_cast<std::size_t>(n));
  {
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int i = 1; i <= n; ++i) {
      const auto& w = where[static_cast<std::size_t>(i)];
      members[static_cast<std::size_t>(fill[flat(w[0], w[1], w[2])]++)] = static_cast<int16>(i);
    }
  }
  // The coordinates in the members' order, so that the scan of a grid cell
  // reads consecutive memory rather than one whole atom record each.
  std::vector<Position> memberPos(static_cast<std::size_t>(n));
  for (std::size_t p = 0; p < memberPos.size(); ++p) memberPos[p] = m.atom(members[p]).orth;
  // A found neighbour as one key: the distance's bits above the atom number.
  // Distances here are positive finite floats, whose bits order as the
  // values do, so sorting the keys orders by (distance, atom number) exactly
  // as comparing the pairs would, at the cost of one integer comparison.
  std::vector<std::uint64_t> found;
  for (int i = 1; i <= n; ++i) {
    const Position a = m.atom(i).orth;
    const auto& w = where[static_cast<std::size_t>(i)];
    found.clear();
    for (long long x = std::max(0LL, w[0] - 1); x <= std::min(dims[0] - 1, w[0] + 1); ++x)
      for (long long y = std::max(0LL, w[1] - 1); y <= std::min(dims[1] - 1, w[1] + 1); ++y)
        for (long long z = std::max(0LL, w[2] - 1); z <= std::min(dims[2] - 1, w[2] + 1); ++z) {
          std::size_t c = flat(x, y, z);
          for (int p = start[c]; p < start[c + 1]; ++p) {
            int j = members[static_cast<std::size_t>(p)];
            if (j == i) continue;
            const Position d = a - memberPos[static_cast<std::size_t>(p)];
            double q = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z;
            if (q > range2 || q < kMinSquared) continue;
            const auto dist = static_cast<float>(std::sqrt(q));
            std::uint32_t bits = 0;
            std::memcpy(&bits, &dist, sizeof bits);
            found.push_back((std::uint64_t{bits} << 32) | static_cast<std::uint32_t>(j));
          }
        }
    std::sort(found.begin(), found.end());
    std::vector<Neighbour>& row = m.nb[static_cast<std::size_t>(i)];
    row.resize(std::min(found.size(), static_cast<std::size_t>(kMaxNeighbours)));
    for (std::size_t k = 0; k < row.size(); ++k) {
      const auto bits = static_cast<std::uint32_t>(found[k] >> 32);
      row[k].atom = static_cast<int16>(found[k] & 0xFFFFu);
      std::memcpy(&row[k].dist, &bits, sizeof bits);
    }
  }
}

void RepAtm(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = atomCount(m);
  for (auto& a : m.atoms) a.repAtom = 0;
  for (int i = 1; i <= n; ++i) m.atom(i).repFlag = "N";
  const int asy = std::clamp<int>(m.noAtomAsy, 0, n);
  const int cell = std::clamp<int>(m.noAtomCell, 0, n);
  // Every input atom's best image, whatever its score and its element's
  // weight: an image nearest the cell centre, pulled towards the origin.
  std::vector<int> pick(static_cast<std::size_t>(asy) + 1, 0);
  std::vector<float> best(static_cast<std::size_t>(asy) + 1, 0);
  for (int i = 1; i <= cell; ++i) {
    const Atom& a = m.atom(i);
    if (a.iAsym < 1 || a.iAsym > asy) continue;
    float gx = a.orth.x - m.centre.x, gy = a.orth.y - m.centre.y, gz = a.orth.z - m.centre.z;
    float score =
        std::sqrt(gx * gx + gy * gy + gz * gz + 0.2f * (a.orth.x * a.orth.x + a.orth.y * a.orth.y + a.orth.z * a.orth.z));
    auto s = static_cast<std::size_t>(a.iAsym);
    if (pick[s] == 0 || score < best[s]) {
      pick[s] = i;
      best[s] = score;
    }
  }
  for (int s = 1; s <= asy; ++s)
    if (pick[static_cast<std::size_t>(s)] != 0) m.atom(pick[static_cast<std::size_t>(s)]).repFlag = "R";
  for (int i = 1; i <= n; ++i) {
    Atom& a = m.atom(i);
    if (a.iAsym >= 1 && a.iAsym <= asy) a.repAtom = static_cast<int16>(pick[static_cast<std::size_t>(a.iAsym)]);
  }
}

void BondCases(int kn1, int kn2, std::string& BTP) {
  if (kn1 < 0 || kn1 > 4 || kn2 < 0 || kn2 > 4) {
    BTP = "4-4";
    return;
  }
  BTP = {static_cast<char>('0' + kn1), '-', static_cast<char>('0' + kn2)};
}

namespace {

// The limits of every pair of atom types met, each computed once a run: the
// limits of a pair depend only on the two atoms' elements, bonding classes
// and radii (pairLimits reads nothing else), so atoms alike in those three
// share one type, and a neighbour looks its pair up instead of building its
// pair-type text and limits again.
class PairLimitTable {
 public:
  PairLimitTable(const CheckRun& run, int n) : run_(run), typeOf_(static_cast<std::size_t>(n) + 1, 0) {
    std::unordered_map<std::uint64_t, int> types;
    for (int i = 1; i <= n; ++i) {
      const Atom& a = run.m.atom(i);
      std::uint32_t radius = 0;
      std::memcpy(&radius, &a.atomRadius, sizeof radius);
      const std::uint64_t key = (std::uint64_t{static_cast<std::uint16_t>(a.atomElem)} << 48) |
                                (std::uint64_t{static_cast<std::uint16_t>(a.bondClass)} << 32) | radius;
      const auto [it, added] = types.emplace(key, static_cast<int>(typeAtom_.size()));
      if (added) typeAtom_.push_back(i);
      typeOf_[static_cast<std::size_t>(i)] = it->second;
    }
    const std::size_t count = typeAtom_.size();
    if (count <= kMaxTypes) rules_.resize(count * count);
  }

  // The limits of the pair A, B.
  const PairLimits& of(int A, int B) {
    if (rules_.empty()) {
      direct_ = compute(A, B);
      return direct_.limits;
    }
    Rule& r = rules_[static_cast<std::size_t>(typeOf_[static_cast<std::size_t>(A)]) * typeAtom_.size() +
                     static_cast<std::size_t>(typeOf_[static_cast<std::size_t>(B)])];
    if (!r.known) {
      r = compute(typeAtom_[static_cast<std::size_t>(typeOf_[static_cast<std::size_t>(A)])],
                  typeAtom_[static_cast<std::size_t>(typeOf_[static_cast<std::size_t>(B)])]);
    }
    return r.limits;
  }

 private:
  // Beyond this many types (radii given atom by atom) the table would cost
  // more than it saves: each pair is then computed as it comes.
  static constexpr std::size_t kMaxTypes = 256;
  struct Rule {
    bool known = false;
    PairLimits limits;
  };
  Rule compute(int A, int B) {
    const Atom& a = run_.m.atom(A);
    const Atom& b = run_.m.atom(B);
    Rule r;
    r.known = true;
    const float V = round3(elementRow(run_, a.atomElem).rvw + elementRow(run_, b.atomElem).rvw);
    BondCases(a.bondClass, b.bondClass, BTP_);
    r.limits = pairLimits(run_, BTP_, A, B, V);
    return r;
  }

  const CheckRun& run_;
  std::vector<int> typeOf_;    // by atom number
  std::vector<int> typeAtom_;  // an atom of each type
  std::vector<Rule> rules_;    // by (type of A, type of B)
  Rule direct_;
  std::string BTP_;
};

}  // namespace

void DistCheck(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = atomCount(m);
  PairLimitTable limits(run, n);
  for (int A = 1; A <= n; ++A) {
    const Atom& a = m.atom(A);
    for (Neighbour& e : m.nb[static_cast<std::size_t>(A)]) {
      const int B = e.atom;
      const Atom& b = m.atom(B);
      const float d = round3(e.dist);
      const PairLimits& p = limits.of(A, B);
      const float O = a.occ + b.occ;
      if (!p.classified) continue;
      e.dMin = p.dMin;
      e.dvw = p.dvw;
      if (p.dMin > d)
        e.code = O > 1 ? 'E' : 'D';
      else if (p.hasBond && d <= p.dMax)
        e.code = p.bond;
      else if (p.dvw <= d && d <= p.vdwSum + 0.5f)
        e.code = 'V';
      else if (d < p.dvw && O > 1)
        e.code = 'W';
      else
        e.code = 0;
    }
  }
}

void DistCheck2(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = atomCount(m);
  // Where each atom stands in the row of atom i (0: not there).
  std::vector<int> place(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const Atom& ai = m.atom(i);
    if (ai.bondClass == 3) continue;
    std::vector<Neighbour>& row = m.nb[static_cast<std::size_t>(i)];
    for (std::size_t l = 0; l < row.size(); ++l) place[static_cast<std::size_t>(row[l].atom)] = static_cast<int>(l) + 1;
    const float rvwI = elementRow(run, ai.atomElem).rvw;
    for (const Neighbour& ea : row) {
      if (ea.code != 'B' || m.atom(ea.atom).bondClass == 3) continue;
      for (const Neighbour& eb : m.nb[static_cast<std::size_t>(ea.atom)]) {
        if (eb.code != 'B' || m.atom(eb.atom).bondClass == 3) continue;
        int l = place[static_cast<std::size_t>(eb.atom)];
        if (l == 0) continue;
        Neighbour& target = row[static_cast<std::size_t>(l - 1)];
        if (target.dist <= rvwI + elementRow(run, m.atom(eb.atom).atomElem).rvw && target.code != 'B' &&
            target.code != 'C')
          target.code = 'S';
      }
    }
    for (const Neighbour& e : row) place[static_cast<std::size_t>(e.atom)] = 0;
  }
}

void ShortBond(CheckRun& run, ContactIndex& index, int IA, int IB, float DST, float DMin) {
  addContact(run, run.m.shortBonds, index.shortSeen, index.shortFull, kShortBondsFull, IA, IB, DST, DMin);
}

void WarnCntct(CheckRun& run, ContactIndex& index, int IA, int IB, float DST, float DMin) {
  addContact(run, run.m.warnContacts, index.warnSeen, index.warnFull, kWarnContactsFull, IA, IB, DST, DMin);
}

void Distance(CheckRun& run) {
  CrystalModel& m = run.m;
  DistCalc(run);
  RepAtm(run);
  NatATM(run);
  m.shortBonds.clear();
  m.warnContacts.clear();
  DistCheck(run);
  DistCheck2(run);
  ContactIndex index;
  const int asy = std::clamp<int>(m.noAtomAsy, 0, atomCount(m));
  for (int a = 1; a <= asy; ++a) {
    for (const Neighbour& e : m.nb[static_cast<std::size_t>(a)]) {
      if (e.code == 'E')
        ShortBond(run, index, a, e.atom, round3(e.dist), e.dMin);
      else if (e.code == 'W')
        WarnCntct(run, index, a, e.atom, round3(e.dist), e.dvw);
    }
  }
}

}  // namespace lyrd::checker
