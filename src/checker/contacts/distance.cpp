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

// Squared distance of two places: the differences of the single coordinates,
// squared and summed in double. a - b is exactly -(b - a) in floating point,
// so a pair measures the same from either end.
double squaredDistance(const Position& a, const Position& b) {
  const Position d = a - b;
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
      double q = squaredDistance(m.atom(i).orth, m.atom(j).orth);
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

namespace {

// A found neighbour as one key: the distance's bits above the atom number.
// Distances here are positive finite floats, whose bits order as the values
// do, so ordering the keys orders by (distance, atom number) exactly as
// comparing the pairs would, at the cost of one integer comparison.
std::uint64_t neighbourKey(std::uint32_t distBits, int atom) {
  return (std::uint64_t{distBits} << 32) | static_cast<std::uint32_t>(atom);
}

// The distance of a key.
float keyDistance(std::uint64_t key) {
  const auto bits = static_cast<std::uint32_t>(key >> 32);
  float d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Sorts keys of distances from 0 to `range`. A row holds tens to hundreds
// of keys, so they are first dealt into buckets by the cube of the distance
// (the volume of the shell, where neighbours lie about evenly), twice as
// many buckets as keys; a bucket's index never decreases as the key grows,
// which leaves only the rare keys that share a bucket to be put in order.
void sortKeys(std::uint64_t* first, std::uint64_t* last, float range, std::vector<std::uint64_t>& spare) {
  const std::size_t count = static_cast<std::size_t>(last - first);
  if (count < 16 || count > kMaxNeighbours || !(range > 0)) {
    std::sort(first, last);
    return;
  }
  constexpr std::size_t kMostBuckets = 2048;  // twice kMaxNeighbours, to the next power of two
  static_assert(kMostBuckets >= 2 * kMaxNeighbours);
  std::size_t buckets = 32;
  while (buckets < 2 * count) buckets *= 2;
  const double scale = static_cast<double>(buckets) / (static_cast<double>(range) * range * range);
  std::uint16_t bucket[kMaxNeighbours];
  std::uint32_t start[kMostBuckets + 1];
  std::fill(start, start + buckets + 1, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const auto d = static_cast<double>(keyDistance(first[k]));
    const double b = d * d * d * scale;  // finite and not negative
    bucket[k] = static_cast<std::uint16_t>(std::min(static_cast<std::size_t>(b), buckets - 1));
    ++start[bucket[k] + 1];
  }
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  spare.resize(count);
  for (std::size_t k = 0; k < count; ++k) spare[start[bucket[k]]++] = first[k];
  // Keys out of order only within a bucket: an insertion sort finishes.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t key = spare[i];
    std::size_t j = i;
    for (; j > 0 && first[j - 1] > key; --j) first[j] = first[j - 1];
    first[j] = key;
  }
}

// Moves the `keep` smallest of the keys [first, last) of distances up to
// `range` to the front, in no order. A histogram of the distances finds the
// bucket where the count reaches `keep`; only the keys below it and the few
// in it stay, and only those few are selected among.
void keepNearest(std::uint64_t* first, std::uint64_t*& last, std::ptrdiff_t keep, float range) {
  constexpr std::size_t kBuckets = 1024;
  if (!(range > 0)) {
    std::nth_element(first, first + keep, last);
    last = first + keep;
    return;
  }
  const double scale = static_cast<double>(kBuckets) / range;
  auto bucketOf = [&](std::uint64_t key) {
    const double b = static_cast<double>(keyDistance(key)) * scale;
    return b >= static_cast<double>(kBuckets - 1) ? kBuckets - 1 : static_cast<std::size_t>(b > 0 ? b : 0);
  };
  std::ptrdiff_t count[kBuckets] = {};
  for (const std::uint64_t* k = first; k != last; ++k) ++count[bucketOf(*k)];
  std::size_t limit = 0;
  for (std::ptrdiff_t below = 0; limit < kBuckets; ++limit) {
    below += count[limit];
    if (below >= keep) break;
  }
  std::uint64_t* end = first;
  for (std::uint64_t* k = first; k != last; ++k)
    if (bucketOf(*k) <= limit) *end++ = *k;
  if (end - first > keep) std::nth_element(first, first + keep, end);
  last = first + keep;
}

// Fills `row` with the nearest kMaxNeighbours of the keys [first, last) of
// distances up to `range`, nearest first. Keys are distinct (one per atom),
// so the nearest ones are a definite set: only they are sorted.
void writeRow(std::vector<Neighbour>& row, std::uint64_t* first, std::uint64_t* last, float range,
              std::vector<std::uint64_t>& spare) {
  if (last - first > kMaxNeighbours) keepNearest(first, last, kMaxNeighbours, range);
  sortKeys(first, last, range, spare);
  row.resize(static_cast<std::size_t>(last - first));
  for (std::size_t k = 0; k < row.size(); ++k) {
    row[k].atom = static_cast<int16>(first[k] & 0xFFFFu);
    row[k].dist = keyDistance(first[k]);
  }
}

// The atoms in a grid of cubic cells over the orthogonal coordinates.
struct AtomGrid {
  double width = 0;  // of a cell
  long long dims[3] = {1, 1, 1};
  std::vector<int> start;           // by cell: where its members begin (one past the last cell: the end)
  std::vector<int16> members;       // atom numbers, cell by cell
  std::vector<Position> memberPos;  // their coordinates, so that a cell's scan reads consecutive memory
  std::vector<std::size_t> cellOf;  // by atom number

  std::size_t flat(long long x, long long y, long long z) const {
    return static_cast<std::size_t>((x * dims[1] + y) * dims[2] + z);
  }
  int count(std::size_t c) const { return start[c + 1] - start[c]; }
};

// The grid of the atoms 1..n, whose coordinates are finite and span a finite
// range [lo, hi], of cells `width` wide, or wider when the atoms spread so
// far that the grid would grow too large. The cell counts are taken in
// double, where no spread overflows them, and the loop ends with at most
// 4 n + 64 cells, so they convert to whole numbers safely.
AtomGrid atomGrid(const CrystalModel& m, int n, double width, const double (&lo)[3], const double (&hi)[3]) {
  AtomGrid g;
  for (;;) {
    double along[3];
    double cells = 1;
    for (int d = 0; d < 3; ++d) {
      along[d] = std::floor((hi[d] - lo[d]) / width) + 1;
      cells *= along[d];
    }
    if (cells <= 4.0 * n + 64) {
      for (int d = 0; d < 3; ++d) g.dims[d] = static_cast<long long>(along[d]);
      break;
    }
    width *= 2;
  }
  g.width = width;
  auto cellIndex = [&](int d, double v) {
    long long k = static_cast<long long>(std::floor((v - lo[d]) / width));
    return std::clamp<long long>(k, 0, g.dims[d] - 1);
  };
  const auto cells = static_cast<std::size_t>(g.dims[0] * g.dims[1] * g.dims[2]);
  g.start.assign(cells + 1, 0);
  g.cellOf.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const Atom& a = m.atom(i);
    const std::size_t c = g.flat(cellIndex(0, a.orth.x), cellIndex(1, a.orth.y), cellIndex(2, a.orth.z));
    g.cellOf[static_cast<std::size_t>(i)] = c;
    ++g.start[c + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
  g.members.resize(static_cast<std::size_t>(n));
  g.memberPos.resize(static_cast<std::size_t>(n));
  std::vector<int> fill(g.start.begin(), g.start.end() - 1);
  for (int i = 1; i <= n; ++i) {
    const auto p = static_cast<std::size_t>(fill[g.cellOf[static_cast<std::size_t>(i)]]++);
    g.members[p] = static_cast<int16>(i);
    g.memberPos[p] = m.atom(i).orth;
  }
  return g;
}

// Calls f(c2) for every cell c2 next to cell (x, y, z) or that cell itself
// whose offset is (0, 0, 0) or lexicographically positive: every pair of
// cells next to each other comes once.
template <class F>
void forwardCells(const AtomGrid& g, long long x, long long y, long long z, F f) {
  for (long long dx = 0; dx <= 1; ++dx)
    for (long long dy = dx == 0 ? 0 : -1; dy <= 1; ++dy)
      for (long long dz = dx == 0 && dy == 0 ? 0 : -1; dz <= 1; ++dz) {
        const long long nx = x + dx, ny = y + dy, nz = z + dz;
        if (nx >= g.dims[0] || ny < 0 || ny >= g.dims[1] || nz < 0 || nz >= g.dims[2]) continue;
        f(g.flat(nx, ny, nz));
      }
}

// The number of member pairs that the pair scan measures.
double pairsToMeasure(const AtomGrid& g) {
  double pairs = 0;
  for (long long x = 0; x < g.dims[0]; ++x)
    for (long long y = 0; y < g.dims[1]; ++y)
      for (long long z = 0; z < g.dims[2]; ++z) {
        const std::size_t c = g.flat(x, y, z);
        const double here = g.count(c);
        if (here == 0) continue;
        forwardCells(g, x, y, z, [&](std::size_t c2) {
          pairs += c2 == c ? here * (here - 1) / 2 : here * g.count(c2);
        });
      }
  return pairs;
}

// Rows by measuring each pair once, from both ends at once: every pair of
// members in a cell or in two cells next to each other, each found pair
// going into both atoms' rows.
void rowsByPairs(CrystalModel& m, const AtomGrid& g, int n, double range2) {
  static_assert(kMaxListAtoms <= 0xFFFF, "member places are 16 bits");
  struct Found {
    Found() {}  // left unset: every place is written before it is read
    Found(std::uint16_t p_, std::uint16_t q_, std::uint32_t bits_) : p(p_), q(q_), bits(bits_) {}
    std::uint16_t p, q;  // member places
    std::uint32_t bits;  // the single distance's bits
  };
  // Each pair of two cells is written at the next place and the place
  // advances only for a neighbour, with no branch on the distance test,
  // whose outcome no predictor can guess; the list holds room for the pairs
  // of one pair of cells beyond the neighbours found.
  std::vector<Found> found;
  std::size_t kept = 0;
  for (long long x = 0; x < g.dims[0]; ++x)
    for (long long y = 0; y < g.dims[1]; ++y)
      for (long long z = 0; z < g.dims[2]; ++z) {
        const std::size_t c = g.flat(x, y, z);
        if (g.count(c) == 0) continue;
        forwardCells(g, x, y, z, [&](std::size_t c2) {
          const auto most = static_cast<std::size_t>(g.count(c)) * static_cast<std::size_t>(g.count(c2));
          if (found.size() < kept + most) found.resize(kept + most);
          for (int p = g.start[c]; p < g.start[c + 1]; ++p) {
            const Position a = g.memberPos[static_cast<std::size_t>(p)];
            for (int q = c2 == c ? p + 1 : g.start[c2]; q < g.start[c2 + 1]; ++q) {
              const double d2 = squaredDistance(a, g.memberPos[static_cast<std::size_t>(q)]);
              const auto dist = static_cast<float>(std::sqrt(d2));
              std::uint32_t bits = 0;
              std::memcpy(&bits, &dist, sizeof bits);
              found[kept] = Found(static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q), bits);
              kept += static_cast<std::size_t>(!(d2 > range2) & !(d2 < kMinSquared));
            }
          }
        });
      }
  std::vector<int> count(static_cast<std::size_t>(n) + 2, 0);
  for (std::size_t f = 0; f < kept; ++f) {
    ++count[static_cast<std::size_t>(g.members[found[f].p]) + 1];
    ++count[static_cast<std::size_t>(g.members[found[f].q]) + 1];
  }
  // Each atom's keys together, then its row from them.
  for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(count.back()));
  std::vector<int> fill(count.begin(), count.end() - 1);
  for (std::size_t k = 0; k < kept; ++k) {
    const Found& f = found[k];
    const int a = g.members[f.p], b = g.members[f.q];
    keys[static_cast<std::size_t>(fill[static_cast<std::size_t>(a)]++)] = neighbourKey(f.bits, b);
    keys[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = neighbourKey(f.bits, a);
  }
  std::vector<std::uint64_t> spare;
  for (int i = 1; i <= n; ++i)
    writeRow(m.nb[static_cast<std::size_t>(i)], keys.data() + count[static_cast<std::size_t>(i)],
             keys.data() + count[static_cast<std::size_t>(i) + 1], m.dmax, spare);
}

// Rows atom by atom, each pair measured from both ends: what dense cells
// take, where holding every pair at once would take too much memory. The
// grid's cells are a fraction of dmax wide, and only the cells that can
// hold an atom within dmax of the atom's cell are scanned: in a dense cell
// that leaves about half the candidates of 27 cells dmax wide.
void rowsAtomByAtom(CrystalModel& m, const AtomGrid& g, int n, double range2, float dmax) {
  // The cells within reach: atoms in cells d apart along an axis lie at
  // least (|d| - 1) cell widths apart there. A cell is left out only when
  // that bound clearly exceeds dmax, with room for the rounding of the
  // single differences.
  const auto reach = static_cast<long long>(std::ceil(static_cast<double>(dmax) * (1 + 1e-6) / g.width));
  std::vector<std::array<long long, 3>> offsets;
  for (long long dx = -reach; dx <= reach; ++dx)
    for (long long dy = -reach; dy <= reach; ++dy)
      for (long long dz = -reach; dz <= reach; ++dz) {
        double gap2 = 0;
        for (long long d : {dx, dy, dz}) {
          const double gap = static_cast<double>(std::max(std::llabs(d) - 1, 0LL)) * g.width;
          gap2 += gap * gap;
        }
        if (gap2 <= range2 * (1 + 1e-4)) offsets.push_back({dx, dy, dz});
      }
  std::vector<std::uint64_t> found, spare;
  std::vector<std::size_t> cells;
  for (int i = 1; i <= n; ++i) {
    const Position a = m.atom(i).orth;
    const std::size_t c = g.cellOf[static_cast<std::size_t>(i)];
    const auto z0 = static_cast<long long>(c % static_cast<std::size_t>(g.dims[2]));
    const auto y0 = static_cast<long long>((c / static_cast<std::size_t>(g.dims[2])) % static_cast<std::size_t>(g.dims[1]));
    const auto x0 = static_cast<long long>(c / static_cast<std::size_t>(g.dims[2] * g.dims[1]));
    cells.clear();
    std::size_t candidates = 0;
    for (const auto& o : offsets) {
      const long long x = x0 + o[0], y = y0 + o[1], z = z0 + o[2];
      if (x < 0 || y < 0 || z < 0 || x >= g.dims[0] || y >= g.dims[1] || z >= g.dims[2]) continue;
      cells.push_back(g.flat(x, y, z));
      candidates += static_cast<std::size_t>(g.count(cells.back()));
    }
    if (found.size() < candidates + 1) found.resize(candidates + 1);
    // Every candidate written at the next place, the place advancing only
    // for a neighbour (the atom itself is at distance 0, below the least).
    std::size_t kept = 0;
    for (std::size_t c2 : cells)
      for (int p = g.start[c2]; p < g.start[c2 + 1]; ++p) {
        const double d2 = squaredDistance(a, g.memberPos[static_cast<std::size_t>(p)]);
        const auto dist = static_cast<float>(std::sqrt(d2));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &dist, sizeof bits);
        found[kept] = neighbourKey(bits, g.members[static_cast<std::size_t>(p)]);
        kept += static_cast<std::size_t>(!(d2 > range2) & !(d2 < kMinSquared));
      }
    writeRow(m.nb[static_cast<std::size_t>(i)], found.data(), found.data() + kept, dmax, spare);
  }
}

}  // namespace

// Candidates come from the grid; each passes the same test as in the
// all-pair comparison, and ordering by (distance, atom number) gives the
// order that insertion in ascending atom number gives.
void DistCalc(CheckRun& run) { DistCalc(run, kMaxHeldPairs); }

void DistCalc(CheckRun& run, double maxHeldPairs) {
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
  // Cells a little wider than dmax, so that rounding of the single
  // differences never puts a neighbour two cells away.
  const double width = static_cast<double>(m.dmax) * 1.0001 + 1e-6;
  const AtomGrid grid = atomGrid(m, n, width, lo, hi);
  if (pairsToMeasure(grid) <= maxHeldPairs)
    rowsByPairs(m, grid, n, range2);
  else
    rowsAtomByAtom(m, atomGrid(m, n, width / 3, lo, hi), n, range2, m.dmax);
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
  // The occupancies side by side: a neighbour's whole atom record is far
  // larger than the one number read here.
  std::vector<float> occ(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) occ[static_cast<std::size_t>(i)] = m.atom(i).occ;
  for (int A = 1; A <= n; ++A) {
    const float occA = occ[static_cast<std::size_t>(A)];
    for (Neighbour& e : m.nb[static_cast<std::size_t>(A)]) {
      const int B = e.atom;
      const float d = round3(e.dist);
      const PairLimits& p = limits.of(A, B);
      const float O = occA + occ[static_cast<std::size_t>(B)];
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

// A pair closer than the two van der Waals radii whose code is not a bond
// (B, C) becomes 'S' when some atom X of bonding class other than 3 has code
// 'B' in the row of one atom and the other atom has code 'B' in the row of X.
// The 'B' codes never change here, so the bonded rows are gathered once; an
// atom's row is done when every pair that may turn has turned.
void DistCheck2(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = atomCount(m);
  std::vector<float> rvw(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) rvw[static_cast<std::size_t>(i)] = elementRow(run, m.atom(i).atomElem).rvw;
  // Per atom of class other than 3: the atoms of its row with code 'B' and
  // class other than 3, in row order.
  std::vector<int> bondedStart(static_cast<std::size_t>(n) + 2, 0);
  std::vector<int16> bonded;
  for (int i = 1; i <= n; ++i) {
    if (m.atom(i).bondClass != 3)
      for (const Neighbour& e : m.nb[static_cast<std::size_t>(i)])
        if (e.code == 'B' && m.atom(e.atom).bondClass != 3) bonded.push_back(e.atom);
    bondedStart[static_cast<std::size_t>(i) + 1] = static_cast<int>(bonded.size());
  }
  // Where each pair that may turn stands in the row of atom i (0: none).
  std::vector<int> place(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const Atom& ai = m.atom(i);
    if (ai.bondClass == 3) continue;
    std::vector<Neighbour>& row = m.nb[static_cast<std::size_t>(i)];
    const float rvwI = rvw[static_cast<std::size_t>(i)];
    std::size_t open = 0;
    for (std::size_t l = 0; l < row.size(); ++l) {
      const Neighbour& t = row[l];
      if (t.code == 'B' || t.code == 'C' || !(t.dist <= rvwI + rvw[static_cast<std::size_t>(t.atom)])) continue;
      place[static_cast<std::size_t>(t.atom)] = static_cast<int>(l) + 1;
      ++open;
    }
    for (int x = bondedStart[static_cast<std::size_t>(i)]; open != 0 && x < bondedStart[static_cast<std::size_t>(i) + 1];
         ++x) {
      const auto a = static_cast<std::size_t>(bonded[static_cast<std::size_t>(x)]);
      for (int y = bondedStart[a]; y < bondedStart[a + 1]; ++y) {
        int& l = place[static_cast<std::size_t>(bonded[static_cast<std::size_t>(y)])];
        if (l == 0) continue;
        row[static_cast<std::size_t>(l - 1)].code = 'S';
        l = 0;
        if (--open == 0) break;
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
