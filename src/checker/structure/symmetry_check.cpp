/*
 * Compares symmetry operations as sets: it decides whether a CIF's own list can stand or the cell
 * comes from a group the file names, finds the group a list forms, and words the disagreements
 * between operations and names. Operations become wrapped rotation and translation pairs, so
 * neither order nor whole cell translations count. Where two sets differ only by origin, a search
 * over shifts in twenty-fourths links them, for the naming and the comparison alike. The rest
 * derives lattice systems from group numbers or cell metrics, and tests candidate settings by the
 * number of distinct images their operations give the sites.
 */
#include "checker/structure/symmetry_check.h"


#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <stdexcept>

#include "shared/cif/operation_group.h"
#include "shared/cif/operation_text.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

using Key = std::pair<gemmi::Op::Rot, gemmi::Op::Tran>;

// The set drops repeats, so its size is the number of distinct operations, which may be less than
// the length of the list.
std::set<Key> keysOf(const std::vector<gemmi::Op>& ops) {
  std::set<Key> keys;
  for (gemmi::Op op : ops) {
    // The loop variable is a copy, so the caller's operations keep their translations. Without the
    // wrap, a translation of 5/4 and one of 1/4 would count as two operations.
    op.wrap();
    keys.insert({op.rot, op.tran});
  }
  return keys;
}

// Iterating a GroupOps combines each symmetry operation with each centring vector, so the result
// is the full list for the cell, as the set comparisons and the multiplicity counts need it.
std::vector<gemmi::Op> allOps(const gemmi::GroupOps& g) {
  std::vector<gemmi::Op> out;
  for (const gemmi::Op& op : g) out.push_back(op);
  return out;
}

bool sameSet(const std::vector<gemmi::Op>& a, const std::vector<gemmi::Op>& b) { return keysOf(a) == keysOf(b); }

// The lattice letter a name begins with: the H-M name's first letter, or
// the Hall symbol's after its sign.
char latticeLetter(const CifSymmetryItems& items) {
  // Only the first character that is not a space, sign or quote is tested in each name; if it is
  // no lattice letter, the next name is tried. "-P 2ybc" thus gives P, and P is also the answer
  // when neither name helps.
  for (const std::string& s : {items.hm, items.hall}) {
    for (char c : s) {
      if (c == ' ' || c == '-' || c == '\'' || c == '"') continue;
      // Clearing bit 0x20 turns an ASCII lower-case letter into its capital, so "p" and "P" count
      // alike.
      const char up = static_cast<char>(c & ~0x20);
      if (std::string("PABCIFR").find(up) != std::string::npos) return up == 'R' && s == items.hm ? 'R' : up;
      break;
    }
  }
  return 'P';
}

std::string fractionText(int twentyFourths) {
  // The double remainder brings negative values into 0..23 as well: -6 becomes 18, and with the
  // common divisor 6 the text is "3/4".
  int v = ((twentyFourths % 24) + 24) % 24;
  if (v == 0) return "0";
  const int g = std::gcd(v, 24);
  return std::to_string(v / g) + "/" + std::to_string(24 / g);
}

}  // namespace

// ------------------------------------------------ the list of a CIF

CifOperationChoice chooseCifOperations(const CifSymmetryItems& items) {
  // Every early return hands the items back unchanged. Only a list that was read completely and
  // fails the group check has its items altered.
  CifOperationChoice out;
  out.items = items;
  if (items.xyz.empty()) return out;
  std::vector<gemmi::Op> ops;
  for (const std::string& s : items.xyz) {
    TwelfthsText t = twelfthsForDecimals(s);
    if (!t.unreadable.empty()) return out;  // an unreadable list is left to the names, as ever
    gemmi::Op op;
    try {
      op = gemmi::parse_triplet(t.text);
    } catch (const std::exception&) {
      return out;
    }
    std::string why;
    if (!isCrystallographic(op, why)) return out;  // refused by the reading, which says so
    // Wrapping comes before the search for repeats, so two entries that differ by a whole cell
    // translation are kept once and the group check sees distinct operations.
    op.wrap();
    if (std::find(ops.begin(), ops.end(), op) == ops.end()) ops.push_back(op);
  }
  // The centring that the name's lattice letter adds in the cell counts as listed.
  char lattice = latticeLetter(items);
  // On rhombohedral axes the cell is primitive, so adding the R centring vectors would make a
  // sound list look incomplete.
  if (lattice == 'R' && items.gamma != 120 && items.alpha != 90) lattice = 'P';  // rhombohedral axes
  const OperationGroupCheck check = checkOperationGroup(ops, centringVectors(lattice));
  if (check.group) return out;
  std::string text = "The " + wholeNumberText(static_cast<long long>(ops.size())) +
                     " operations of the file do not form a group: " + check.problem;
  // The group the file names, in the order the reading of names trusts them.
  const gemmi::SpaceGroup* named = nullptr;
  std::string by;
  if (!items.hall.empty()) {
    try {
      named = tabulatedSetting(gemmi::symops_from_hall(items.hall.c_str()));
      if (named) {
        by = "the Hall symbol '" + items.hall + "'";
        // The H-M name is dropped once the Hall symbol has decided, so that a conflicting name
        // cannot steer a later reading of the items. The branches below clear the Hall symbol for
        // the same reason.
        out.items.hm.clear();
      }
    } catch (const std::exception&) {
      named = nullptr;
    }
  }
  if (!named && !items.hm.empty()) {
    named = gemmi::find_spacegroup_by_name(items.hm, items.alpha, items.gamma);
    if (named) {
      by = "the H-M name '" + items.hm + "'";
      out.items.hall.clear();
    }
  }
  if (!named && !items.number.empty()) {
    const double n = leadingNumber(items.number);
    // Only a whole number from 1 to 230 is looked up; 14.5 or 0 names no group.
    if (n >= 1 && n <= 230 && n == std::floor(n)) named = gemmi::find_spacegroup_by_number(static_cast<int>(n));
    if (named) {
      by = "the space-group number " + items.number;
      out.items.hall.clear();
      // The number alone leaves the setting open, so the name of the setting found here is written
      // into the items to match the one reported in notAGroup.
      out.items.hm = named->xhm();
    }
  }
  // The failed list leaves the items in both cases. When no group is named, the operations travel
  // in listAsGiven instead, already wrapped and without repeats.
  out.items.xyz.clear();
  if (named) {
    out.source = CifOperationChoice::Source::NamedGroup;
    out.notAGroup = text + "; the cell is built from " + named->xhm() + ", the group " + by + " names";
  } else {
    out.source = CifOperationChoice::Source::ListAsGiven;
    out.listAsGiven = ops;
    out.items.hall.clear();
    out.notAGroup = text + "; no group is named, so the cell is built from the list as given, not closed";
  }
  return out;
}

// ------------------------------------------------ operations and names

std::string originShiftText(const OriginShift& t) {
  return "(" + fractionText(t[0]) + ", " + fractionText(t[1]) + ", " + fractionText(t[2]) + ")";
}

// Tries all 24 x 24 x 24 shifts t and returns the smallest that carries `from` onto `to`, or
// nothing. With equal counts and no repeats, finding every moved operation in the target is enough
// to prove the sets equal.
std::optional<OriginShift> originShift(const std::vector<gemmi::Op>& from, const std::vector<gemmi::Op>& to) {
  if (from.size() != to.size() || from.empty()) return std::nullopt;
  const std::set<Key> target = keysOf(to);
  std::optional<OriginShift> best;
  int bestSize = 1 << 30;
  constexpr int D = gemmi::Op::DEN;
  for (int t0 = 0; t0 < D; ++t0)
    for (int t1 = 0; t1 < D; ++t1)
      for (int t2 = 0; t2 < D; ++t2) {
        const int t[3] = {t0, t1, t2};
        // The size is measured around the cell, so 18/24 counts as 6, like 6/24. Identical sets
        // give zero at the first try, and on equal sizes the first shift found stays.
        const int size = std::min(t0, D - t0) + std::min(t1, D - t1) + std::min(t2, D - t2);
        if (size >= bestSize) continue;
        bool all = true;
        for (const gemmi::Op& op : from) {
          gemmi::Op moved = op;
          for (int r = 0; r < 3; ++r) {
            // Moving the origin changes a translation w to w + t - Rt. Rotation entries are scaled
            // by 24 too, hence the division by D below. For an inversion at the origin and t = 6,
            // the shift is (6 x 24 + 24 x 6) / 24 = 12, a translation of 1/2.
            long long shift = static_cast<long long>(t[r]) * D;
            for (int c = 0; c < 3; ++c) shift -= static_cast<long long>(op.rot[r][c]) * t[c];
            moved.tran[r] = static_cast<int>((op.tran[r] + shift / D) % D);
          }
          // The remainder above can be negative; the target's keys are wrapped, so the moved
          // operation must be wrapped before the lookup.
          moved.wrap();
          if (!target.count({moved.rot, moved.tran})) {
            all = false;
            break;
          }
        }
        if (all) {
          best = OriginShift{t0, t1, t2};
          bestSize = size;
        }
      }
  return best;
}

std::string GroupName::text() const {
  if (!sg) return "no tabulated group";
  std::string s = sg->xhm();
  if (shifted()) s += " with the origin shifted by " + originShiftText(shift);
  return s;
}

// An exact tabulated setting is preferred and leaves the shift at its default. Otherwise the
// result pairs a tabulated setting with the shift that moves its operations onto the given ones.
std::optional<GroupName> nameOfOperations(const std::vector<gemmi::Op>& ops) {
  GroupName out;
  try {
    const gemmi::GroupOps g = gemmi::split_centering_vectors(ops);
    out.sg = tabulatedSetting(g);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (out.sg) return out;
  // The same group with its origin elsewhere: a setting of as many
  // operations whose rotations are the same.
  std::set<gemmi::Op::Rot> rotations;
  for (const gemmi::Op& op : ops) rotations.insert(op.rot);
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    const std::vector<gemmi::Op> tab = allOps(sg.operations());
    // The count and the rotations are compared first because they are cheap, while originShift may
    // go through 13824 shifts for each setting that gets that far.
    if (tab.size() != keysOf(ops).size()) continue;
    std::set<gemmi::Op::Rot> tr;
    for (const gemmi::Op& op : tab) tr.insert(op.rot);
    if (tr != rotations) continue;
    if (auto shift = originShift(tab, ops)) {
      out.sg = &sg;
      out.shift = *shift;
      return out;
    }
  }
  return std::nullopt;
}

const gemmi::SpaceGroup* hmNameGroup(const GivenNames& names) {
  return names.hm.empty() ? nullptr : gemmi::find_spacegroup_by_name(names.hm, names.alpha, names.gamma);
}

std::string operationsAgainstNames(const std::vector<gemmi::Op>& ops, const GivenNames& names) {
  return operationsAgainstNames(ops, nameOfOperations(ops), names, hmNameGroup(names));
}

// An empty result means that no name contradicts the operations. Names that cannot be resolved to
// a group are passed over, not reported.
std::string operationsAgainstNames(const std::vector<gemmi::Op>& ops, const std::optional<GroupName>& group,
                                   const GivenNames& names, const gemmi::SpaceGroup* byName) {
  const std::string formed = "the operations form " + (group ? group->text() : std::string("no tabulated group"));
  std::vector<std::string> against;
  auto compare = [&](const std::vector<const gemmi::SpaceGroup*>& settings, const std::string& what) {
    // One matching setting is enough to agree. The message describes the first setting, so the
    // list must not be empty.
    for (const gemmi::SpaceGroup* s : settings)
      if (sameSet(allOps(s->operations()), ops)) return;
    std::string text = what + " names " + settings.front()->xhm();
    if (auto shift = originShift(allOps(settings.front()->operations()), ops))
      text += "; they differ only by an origin shift of " + originShiftText(*shift);
    against.push_back(text);
  };
  if (!names.hall.empty()) {
    try {
      const gemmi::GroupOps h = gemmi::symops_from_hall(names.hall.c_str());
      if (!sameSet(allOps(h), ops)) {
        const gemmi::SpaceGroup* sg = tabulatedSetting(h);
        std::string text = "the Hall symbol '" + names.hall + "' names " + (sg ? sg->xhm() : std::string("another group"));
        if (auto shift = originShift(allOps(h), ops))
          text += "; they differ only by an origin shift of " + originShiftText(*shift);
        against.push_back(text);
      }
    } catch (const std::exception&) {
    }
  }
  if (!names.hm.empty()) {
    if (byName) {
      std::vector<const gemmi::SpaceGroup*> settings = {byName};
      // A name without a ":" extension does not fix the origin or axes, so any setting of the
      // symbol may match; with one, only the named setting counts.
      if (names.hm.find(':') == std::string::npos) settings = settingsOfSymbol(*byName);
      compare(settings, "the H-M name '" + names.hm + "'");
    }
  }
  if (names.number > 0 && group && group->sg && group->sg->number != names.number)
    against.push_back("the space-group number is " + std::to_string(names.number));
  if (against.empty()) return {};
  std::string text = formed;
  for (const std::string& a : against) text += "; " + a;
  return text;
}

// ------------------------------------------------ metric symmetry

const char* latticeSystemName(LatticeSystem s) {
  switch (s) {
    case LatticeSystem::Triclinic: return "triclinic";
    case LatticeSystem::Monoclinic: return "monoclinic";
    case LatticeSystem::Orthorhombic: return "orthorhombic";
    case LatticeSystem::Rhombohedral: return "rhombohedral";
    case LatticeSystem::Tetragonal: return "tetragonal";
    case LatticeSystem::Hexagonal: return "hexagonal";
    case LatticeSystem::Cubic: return "cubic";
  }
  return "";
}

// The number of proper rotations that map such a lattice onto itself. The seven values differ,
// which lets systemOfOrder go back from a count to its system.
int latticeOrder(LatticeSystem s) {
  switch (s) {
    case LatticeSystem::Triclinic: return 1;
    case LatticeSystem::Monoclinic: return 2;
    case LatticeSystem::Orthorhombic: return 4;
    case LatticeSystem::Rhombohedral: return 6;
    case LatticeSystem::Tetragonal: return 8;
    case LatticeSystem::Hexagonal: return 12;
    case LatticeSystem::Cubic: return 24;
  }
  return 1;
}

std::optional<LatticeSystem> latticeSystemOfGroup(int number, char lattice) {
  if (number < 1 || number > 230) return std::nullopt;
  if (number <= 2) return LatticeSystem::Triclinic;
  if (number <= 15) return LatticeSystem::Monoclinic;
  if (number <= 74) return LatticeSystem::Orthorhombic;
  if (number <= 142) return LatticeSystem::Tetragonal;
  // Trigonal groups divide by lattice: 146 with R is rhombohedral, 150 with P is hexagonal.
  if (number <= 167) return lattice == 'R' ? LatticeSystem::Rhombohedral : LatticeSystem::Hexagonal;
  if (number <= 194) return LatticeSystem::Hexagonal;
  return LatticeSystem::Cubic;
}

namespace {

std::optional<LatticeSystem> systemOfOrder(int order) {
  for (LatticeSystem s : {LatticeSystem::Cubic, LatticeSystem::Hexagonal, LatticeSystem::Tetragonal,
                          LatticeSystem::Rhombohedral, LatticeSystem::Orthorhombic, LatticeSystem::Monoclinic,
                          LatticeSystem::Triclinic})
    if (latticeOrder(s) == order) return s;
  return std::nullopt;
}

}  // namespace

std::optional<LatticeSystem> metricLatticeSystem(const CellConstants& cell, char lattice, double angleDegrees,
                                                 double lengthShare) {
  const int order = latticeRotationCount(cell, lattice, angleDegrees, lengthShare);
  if (order == 0) return std::nullopt;
  if (auto s = systemOfOrder(order)) return s;
  // A count that belongs to no system, such as 3, claims no more than triclinic symmetry.
  return LatticeSystem::Triclinic;
}

// ------------------------------------------------ origin choice

int siteMultiplicity(const std::vector<gemmi::Op>& ops, const std::array<double, 3>& fract) {
  // Counts images that differ modulo whole cell translations. Under x,y,z and -x,-y,-z the site
  // (0.5, 0, 0) gives 0.5 and -0.5; their difference rounds away, so the multiplicity is 1.
  std::vector<std::array<double, 3>> images;
  for (const gemmi::Op& op : ops) {
    const std::array<double, 3> p = op.apply_to_xyz(fract);
    bool seen = false;
    for (const auto& q : images) {
      bool same = true;
      for (std::size_t r = 0; r < 3; ++r) {
        double d = p[r] - q[r];
        d -= std::round(d);
        same = same && std::fabs(d) < 1e-3;
      }
      if (same) {
        seen = true;
        break;
      }
    }
    if (!seen) images.push_back(p);
  }
  return static_cast<int>(images.size());
}

// A setting passes only if all sites reproduce their stated multiplicity. A single site without a
// positive one makes the evidence unusable, and no setting passes.
std::vector<bool> settingsByMultiplicity(const std::vector<const gemmi::SpaceGroup*>& settings,
                                         const std::vector<EvidenceSite>& sites) {
  std::vector<bool> out(settings.size(), false);
  if (sites.empty()) return out;
  for (const EvidenceSite& s : sites)
    if (s.multiplicity <= 0) return out;
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const std::vector<gemmi::Op> ops = allOps(settings[k]->operations());
    bool all = true;
    for (const EvidenceSite& s : sites) all = all && siteMultiplicity(ops, s.fract) == s.multiplicity;
    out[k] = all;
  }
  return out;
}

std::vector<bool> settingsByFormula(const std::vector<const gemmi::SpaceGroup*>& settings,
                                    const std::vector<EvidenceSite>& sites,
                                    const std::map<std::string, double>& formula, double z) {
  std::vector<bool> out(settings.size(), false);
  if (sites.empty() || formula.empty()) return out;
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const std::vector<gemmi::Op> ops = allOps(settings[k]->operations());
    std::map<std::string, double> cell;
    for (const EvidenceSite& s : sites) cell[s.element] += siteMultiplicity(ops, s.fract) * s.occupancy;
    // Equal element counts, together with finding each formula element in the cell below, ensure
    // that neither side has an element the other lacks.
    bool fits = cell.size() == formula.size();
    double factor = z;
    for (const auto& [element, amount] : formula) {
      auto it = cell.find(element);
      if (!fits || it == cell.end() || !(amount > 0)) {
        fits = false;
        break;
      }
      // Without a positive z, the first element sets the number of formula units and the others
      // must agree with it within 2 percent. For C2 O with 8 C and 4 O in the cell, the factor is
      // 4 and O fits exactly.
      if (!(factor > 0)) factor = it->second / amount;
      fits = std::fabs(it->second - factor * amount) <= 0.02 * factor * amount;
    }
    out[k] = fits;
  }
  return out;
}

std::map<std::string, double> formulaAmounts(const std::string& sum) {
  std::map<std::string, double> out;
  std::size_t i = 0;
  while (i < sum.size()) {
    if (!(sum[i] >= 'A' && sum[i] <= 'Z')) {
      ++i;
      continue;
    }
    std::string element(1, sum[i++]);
    if (i < sum.size() && sum[i] >= 'a' && sum[i] <= 'z') element += sum[i++];
    std::size_t used = 0;
    double n = 1;
    if (i < sum.size() && ((sum[i] >= '0' && sum[i] <= '9') || sum[i] == '.')) {
      n = leadingNumber(std::string_view(sum).substr(i), used);
      i += used;
    }
    // Amounts add up when an element recurs, and a symbol without a number counts once: "CH3 CH2"
    // gives C 2 and H 5.
    out[element] += n;
  }
  return out;
}

}  // namespace lyrd::checker
