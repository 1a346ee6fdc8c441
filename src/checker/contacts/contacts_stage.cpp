// The contact sections: findings from the neighbour rows of the input atoms,
// written after the report summary.
#include "checker/contacts/contacts_stage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "checker/check_run.h"
#include "checker/contacts/hydrogen_bonds.h"
#include "checker/contacts/label_formula.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

// Derives hydrogen bonds, causes of warning contacts, bonds, angles, networks and label findings
// from a run's model, then prints them as report sections. The analysis step only reads the run
// and fills a ContactsOutcome; the writing step formats that outcome. The finders that follow
// neighbour rows share one Analysis object, which keeps the bonded lists and atom placements it
// has worked out. Hydrogen bonds must be found before warning causes, because warnings are matched
// against their atom pairs. Codes B, C and M count as bonds, but the donor-hydrogen link and the
// molecules' dimensions follow B alone.
bool isBondCode(char code) { return code == 'B' || code == 'C' || code == 'M'; }

namespace {

// How an atom of the list is built from its input atom: operation k of the
// model (1-based), centring vector `centring` (0: none) and a lattice
// translation.
struct Placement {
  int operation = 0;
  int centring = 0;
  // Whole cells added after the operation and centring; symmetryCode turns differences of these
  // into digits.
  std::array<int, 3> translation{};
  // The rebuilt coordinates, with the translation already added.
  Vec3d fract{};
  Mat3d rotation{};
};

// The whole analysis of one run, over the model.
class Analysis {
 public:
  // Keeps a reference to the run's model, so the run must outlive this object. Atoms are numbered
  // from 1, which makes size - 1 the highest usable number; the input and cell counts are also
  // held within n_.
  explicit Analysis(const CheckRun& run) : m_(run.m) {
    n_ = std::clamp<int>(m_.noAtom, 0, static_cast<int>(m_.atoms.size()) - 1);
    asy_ = std::clamp<int>(m_.noAtomAsy, 0, n_);
    cellAtoms_ = std::clamp<int>(m_.noAtomCell, 0, n_);
    cell_.value = {m_.cellA, m_.cellB, m_.cellC, m_.cellAlpha, m_.cellBeta, m_.cellGamma};
    for (std::size_t k = 0; k < 6; ++k) cell_.su[k] = m_.cellSu[k];
    // Indexed by input atom number like the atoms themselves, so slot 0 is a spare.
    su_.assign(static_cast<std::size_t>(asy_) + 1, Vec3d{});
    for (int i = 1; i <= asy_; ++i)
      for (std::size_t k = 0; k < 3; ++k) su_[static_cast<std::size_t>(i)][k] = m_.atom(i).fractSu[k];
    // The zero vector comes first, so index 0 means no centring and place() tries each operation
    // without centring before the others.
    centrings_.push_back({0, 0, 0});
    const std::string& lt = m_.latticeType;
    const double h = 0.5, t1 = 1.0 / 3, t2 = 2.0 / 3;
    // An R lattice gets its two extra vectors only under the hexagonal key; a letter not listed
    // here leaves the zero vector alone.
    if (lt == "A") centrings_.push_back({0, h, h});
    else if (lt == "B") centrings_.push_back({h, 0, h});
    else if (lt == "C") centrings_.push_back({h, h, 0});
    else if (lt == "I") centrings_.push_back({h, h, h});
    else if (lt == "F") centrings_.insert(centrings_.end(), {{0, h, h}, {h, 0, h}, {h, h, 0}});
    else if (lt == "R" && (m_.keySG == "h" || m_.keySG == "H")) centrings_.insert(centrings_.end(), {{t1, t2, t2}, {t2, t1, t1}});
  }

  const CrystalModel& m() const { return m_; }
  int asy() const { return asy_; }
  int atoms() const { return n_; }
  int cellAtoms() const { return cellAtoms_; }
  // The bonded atoms of every atom, gathered when first asked for: only
  // hydrogen atoms and warning contacts need the paths between atoms.
  const std::vector<std::vector<int>>& bonds() {
    // An empty outer vector means not built yet. The resize makes at least one slot, so the rows
    // are scanned once even when no atom has a bond.
    if (bonds_.empty()) {
      bonds_.resize(static_cast<std::size_t>(n_) + 1);
      for (int a = 1; a <= n_; ++a)
        for (const Neighbour& e : row(a))
          if (isBondCode(e.code) && e.atom >= 1 && e.atom <= n_) bonds_[static_cast<std::size_t>(a)].push_back(e.atom);
    }
    return bonds_;
  }
  // Not range-checked: the caller must pass an atom number that has a row.
  const std::vector<Neighbour>& row(int a) const { return m_.nb[static_cast<std::size_t>(a)]; }
  int element(int a) const { return m_.atom(a).atomElem; }
  std::string label(int a) const { return m_.atom(a).label(); }

  // The operation, centring and translation that give atom a from its input
  // atom's coordinates; none when no operation of the model does.
  const std::optional<Placement>& placement(int a) {
    // A failed search is stored too, as an empty optional, so it is not repeated. The returned
    // reference stays valid while other atoms are added, because a std::map does not move its
    // entries; symmetryCode relies on this when it holds two at once.
    auto it = placements_.find(a);
    if (it != placements_.end()) return it->second;
    return placements_.emplace(a, place(a)).first->second;
  }

  // The image as a site of a distance or angle: the exact coordinates when
  // its placement is known, else the model's.
  SiteImage site(int a) {
    SiteImage s;
    const Atom& atom = m_.atom(a);
    // The input atom's number, which is also the index of its uncertainties in su_.
    s.parameter = atom.iAsym;
    const auto& p = placement(a);
    if (p) {
      s.fract = p->fract;
      s.rotation = p->rotation;
    } else {
      s.fract = {atom.fract[0], atom.fract[1], atom.fract[2]};
      s.parameter = -1;  // no uncertainty without knowing how it was built
    }
    return s;
  }

  // Recomputed from the two sites instead of taken from the neighbour row, so the value can differ
  // slightly from the row's dist.
  ValueWithSu distance(int a, int b) { return distanceWithSu(cell_, su_, site(a), site(b)); }
  ValueWithSu angle(int a, int centre, int c) { return angleWithSu(cell_, su_, site(a), site(centre), site(c)); }

  // The CIF site symmetry code of atom b with atom a at its coordinates as
  // given: "." for the same operation and cell, else the operation's number,
  // "c" and the centring's number when the model's operations leave the
  // centring out, and the translation as three digits around 5.
  std::string symmetryCode(int a, int b) {
    const auto& pa = placement(a);
    const auto& pb = placement(b);
    // The code is relative to atom a, so a must itself come from operation 1 without centring;
    // otherwise, or when either atom has no placement, the answer is "?".
    if (!pa || !pb || pa->operation != 1 || pa->centring != 0) return "?";
    std::array<int, 3> t{};
    // Atom a may sit in another cell, so its own translation is taken off first. With operation 3
    // and a difference of (1, 0, -1) the code is 3_654; with centring 2 it is 3c2_654.
    for (std::size_t k = 0; k < 3; ++k) t[k] = pb->translation[k] - pa->translation[k];
    if (pb->operation == 1 && pb->centring == 0 && t == std::array<int, 3>{}) return ".";
    std::string code = wholeNumberText(pb->operation);
    if (pb->centring != 0) code += "c" + wholeNumberText(pb->centring);
    code += "_";
    for (int v : t) code += wholeNumberText(5 + v);
    return code;
  }

 private:
  // Searches operations in order, each with every centring, for one that carries the input
  // coordinates onto atom a up to whole cells. The first fit wins, so an atom on a symmetry
  // element, which several operations can reach, gets the lowest-numbered one.
  std::optional<Placement> place(int a) const {
    const Atom& atom = m_.atom(a);
    if (atom.iAsym < 1 || atom.iAsym > asy_) return std::nullopt;
    const auto& in = m_.atom(atom.iAsym).fractIn;
    const Vec3d x = {in[0], in[1], in[2]};
    // Operations count from 1, and an empty matrix list gives -1, so the loop is skipped and no
    // placement is found.
    const int ops = std::min<int>(m_.noEquivPos, static_cast<int>(m_.symMat.size()) - 1);
    for (int k = 1; k <= ops; ++k) {
      const auto& mat = m_.symMat[static_cast<std::size_t>(k)];
      const auto& vec = m_.symVec[static_cast<std::size_t>(k)];
      for (std::size_t c = 0; c < centrings_.size(); ++c) {
        Placement p;
        bool fits = true;
        // Stops at the first axis that does not fit; the half-filled p is then dropped.
        for (std::size_t r = 0; r < 3 && fits; ++r) {
          double y = vec[r] + centrings_[c][r];
          for (std::size_t q = 0; q < 3; ++q) {
            y += mat[r][q] * x[q];
            p.rotation[r][q] = mat[r][q];
          }
          // For x = 0.1, matrix entry -1 and vector 0.5, y is 0.4. An atom at 1.4 gives a shift of
          // 1.0: it fits, the translation is 1 and the rebuilt coordinate is 1.4. An atom at 1.45
          // leaves 0.05 over and is refused.
          const double shift = atom.fract[r] - y;
          const double whole = std::round(shift);
          fits = std::fabs(shift - whole) < 2e-4;
          p.translation[r] = static_cast<int>(whole);
          // Built from y and not copied from the atom, so the small mismatch the tolerance lets
          // through does not enter distances and angles.
          p.fract[r] = y + whole;
        }
        if (!fits) continue;
        p.operation = k;
        p.centring = static_cast<int>(c);
        return p;
      }
    }
    return std::nullopt;
  }

  const CrystalModel& m_;
  int n_ = 0, asy_ = 0, cellAtoms_ = 0;
  CellParameters cell_;
  std::vector<Vec3d> su_;
  std::vector<Vec3d> centrings_;
  std::vector<std::vector<int>> bonds_;
  // Filled on demand by placement(), which is why site(), distance() and angle() are not const.
  std::map<int, std::optional<Placement>> placements_;
};

// A pair of input atoms at a distance, in either order.
struct PairAt {
  // Input atom numbers, not those of images.
  int a = 0, b = 0;
  float distance = 0;
};
// The distance is compared as well, since the same two input atoms can meet at several distances
// through different images. A pair at 2.7003 matches a contact at 2.7000, but not one at 2.7020.
bool samePair(const PairAt& p, int a, int b, float distance) {
  return ((p.a == a && p.b == b) || (p.a == b && p.b == a)) && std::fabs(p.distance - distance) < 0.0006f;
}

// Starts from each input hydrogen atom, takes each donor bonded to it by code B, and tests the
// acceptors in the same neighbour row. One hydrogen atom can give several rows. Each accepted bond
// also leaves two entries in `pairs` for findWarningCauses.
void findHydrogenBonds(Analysis& an, ContactsOutcome& out, std::vector<PairAt>& pairs) {
  const CrystalModel& m = an.m();
  std::set<std::tuple<int, int, int, long long>> seen;
  for (int h = 1; h <= an.asy(); ++h) {
    if (!isHydrogen(an.element(h))) continue;
    for (const Neighbour& dn : an.row(h)) {
      if (dn.code != 'B' || !isDonorElement(an.element(dn.atom))) continue;
      const int d = dn.atom;
      for (const Neighbour& e : an.row(h)) {
        const int a = e.atom;
        if (a == d || !isAcceptorElement(an.element(a))) continue;
        // A cheap cut on the row's distance, with 0.01 to spare, before the path search and the
        // exact geometry; isHydrogenBond decides on the recomputed values.
        if (e.dist >= hydrogenBondRadius(1) + hydrogenBondRadius(an.element(a)) + 0.01) continue;
        // Acceptors within three bonds of the hydrogen atom (on its donor or
        // on a neighbour of it) close no hydrogen bond.
        if (isBondCode(e.code) || bondsBetween(an.bonds(), h, a, 3) != 0) continue;
        HydrogenBondRow r;
        r.ha = an.distance(h, a);
        r.angle = an.angle(d, h, a);
        if (!isHydrogenBond({an.element(d), an.element(a), r.ha.value, r.angle.value})) continue;
        // Images of one acceptor at equal distance count as one hydrogen bond. The distance enters
        // as a whole number of 1e-4 steps, so 1.8512 becomes 18512 and can be compared exactly.
        const auto key = std::make_tuple(m.atom(d).iAsym, h, m.atom(a).iAsym, std::llround(r.ha.value * 1e4));
        if (!seen.insert(key).second) continue;
        r.d = an.label(d);
        r.h = an.label(h);
        r.a = an.label(a);
        r.dh = an.distance(d, h);
        r.da = an.distance(d, a);
        r.symmetryA = an.symmetryCode(h, a);
        // Both H...A and D...A are recorded, so a warning on either distance is put down to this
        // hydrogen bond.
        pairs.push_back({h, m.atom(a).iAsym, static_cast<float>(r.ha.value)});
        pairs.push_back({m.atom(d).iAsym, m.atom(a).iAsym, static_cast<float>(r.da.value)});
        out.hydrogenBonds.push_back(std::move(r));
      }
    }
  }
}

void findWarningCauses(Analysis& an, ContactsOutcome& out, const std::vector<PairAt>& hydrogenPairs) {
  const CrystalModel& m = an.m();
  // Occupancy is read from the atom itself, but the disorder group from its input atom when that
  // number is valid.
  auto partial = [&](int atom) {
    const Atom& a = m.atom(atom);
    const Atom& in = a.iAsym >= 1 && a.iAsym <= an.asy() ? m.atom(a.iAsym) : a;
    return a.occ < 1 || !in.disorderGroup.empty();
  };
  // Hydrogen the formula holds for the cell and the atom list does not
  // place (a whole atom or more): its hydrogen bonds show only as
  // donor...acceptor contacts.
  const float formulaHydrogen = m.formula.amount(1) * m.zValue;
  // With 4 H in the formula and a zValue of 4 the cell should hold 16. A list amount of 15 leaves
  // 1 and sets the flag; 15.5 leaves 0.5 and does not.
  const bool hydrogenMissing = formulaHydrogen - m.atomListAmount[1] >= 1;
  for (const Contact& c : m.warnContacts) {
    WarningCauseRow r;
    // A number outside the input atoms gives an empty label, and the row is still written.
    r.a = c.a >= 1 && c.a <= an.asy() ? an.label(c.a) : std::string();
    r.b = c.b >= 1 && c.b <= an.asy() ? an.label(c.b) : std::string();
    r.distance = c.dist;
    // All facts start as not applying. If no neighbour entry matches below, only the hydrogen-bond
    // fact can be set, and without it the contact counts as unexplained.
    ContactFacts f;
    f.hydrogenBond = std::any_of(hydrogenPairs.begin(), hydrogenPairs.end(),
                                 [&](const PairAt& p) { return samePair(p, c.a, c.b, c.dist); });
    if (c.a >= 1 && c.a <= an.asy()) {
      for (const Neighbour& e : an.row(c.a)) {
        // The contact holds two input atom numbers and a distance, not which image is meant. The W
        // entry with the same input atom and distance supplies that image, and the bond path must
        // be counted to it, not to the input atom.
        if (e.code != 'W' || m.atom(e.atom).iAsym != c.b || std::fabs(e.dist - c.dist) > 0.0006f) continue;
        f.bondsApart = bondsBetween(an.bonds(), c.a, e.atom, 3);
        f.partialSite = partial(c.a) || partial(e.atom);
        f.mixedSite = e.dist < kMixedSiteDistance && an.element(c.a) != an.element(e.atom);
        f.hydrogenNotPlaced = hydrogenMissing && isUnplacedHydrogenBond(an.element(c.a), an.element(e.atom), e.dist);
        break;
      }
    }
    r.cause = contactCause(f);
    if (r.cause == ContactCause::Unexplained) ++out.unexplainedWarnings;
    out.warnings.push_back(std::move(r));
  }
}

void findBondsAndAngles(Analysis& an, ContactsOutcome& out) {
  const CrystalModel& m = an.m();
  // Bonds already listed, keyed by the two input atoms in rising order and the distance in 1e-4
  // steps. A bond met again from its other end, or through an equivalent image, is not listed
  // twice.
  std::set<std::tuple<int, int, long long>> seen;
  // Per bonded atom of the centre: its label and its symmetry code, each
  // made once for all the angles it takes part in.
  struct Leg {
    int atom;
    std::string label, symmetry;
  };
  std::vector<Leg> legs;
  for (int i = 1; i <= an.asy(); ++i) {
    legs.clear();
    const std::string centre = an.label(i);
    for (const Neighbour& e : an.row(i)) {
      if (!isBondCode(e.code)) continue;
      // Stored before the duplicate test: a bond already listed from another centre must still
      // take part in this centre's angles.
      legs.push_back({e.atom, an.label(e.atom), an.symmetryCode(i, e.atom)});
      const int a = i, b = m.atom(e.atom).iAsym;
      if (!seen.insert({std::min(a, b), std::max(a, b), std::llround(static_cast<double>(e.dist) * 1e4)}).second)
        continue;
      out.bonds.push_back({centre, legs.back().label, an.distance(i, e.atom), legs.back().symmetry});
    }
    // Room for this centre's angles at once, growing as a vector grows.
    const std::size_t need = out.angles.size() + legs.size() * (legs.size() - std::min<std::size_t>(legs.size(), 1)) / 2;
    // n legs make n(n-1)/2 angles, so 4 legs need room for 6. Asking for at least twice the old
    // capacity avoids copying the whole list at nearly every centre.
    if (need > out.angles.capacity()) out.angles.reserve(std::max(need, 2 * out.angles.capacity()));
    for (std::size_t j = 0; j < legs.size(); ++j)
      for (std::size_t k = j + 1; k < legs.size(); ++k)
        out.angles.push_back({legs[j].label, centre, legs[k].label, an.angle(legs[j].atom, i, legs[k].atom),
                              legs[j].symmetry, legs[k].symmetry});
  }
}

// The connected parts of the cell's atoms under `bonds` (ignoring their
// shifts), each with its dimension and the formula of its atoms.
void findCellNetworks(const CheckRun& run, int cell, const std::vector<PeriodicBond>& bonds, ContactsOutcome& out) {
  // A union-find forest over atoms numbered from 0: each atom points towards its part's root, and
  // a root points to itself.
  std::vector<int> parent(static_cast<std::size_t>(cell));
  for (int v = 0; v < cell; ++v) parent[static_cast<std::size_t>(v)] = v;
  // Follows the pointers to the root and shortens the path on the way. In a chain 3 to 2 to 1 to
  // 0, looking up 3 makes it point at 1, and later lookups take fewer steps.
  auto root = [&parent](int v) {
    while (parent[static_cast<std::size_t>(v)] != v) v = parent[static_cast<std::size_t>(v)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
    return v;
  };
  // Atoms that appear in no bond stay false and form no network of their own.
  std::vector<bool> bonded(static_cast<std::size_t>(cell), false);
  for (const PeriodicBond& b : bonds) {
    if (b.from < 0 || b.to < 0 || b.from >= cell || b.to >= cell) continue;
    parent[static_cast<std::size_t>(root(b.from))] = root(b.to);
    bonded[static_cast<std::size_t>(b.from)] = bonded[static_cast<std::size_t>(b.to)] = true;
  }
  std::map<int, std::vector<int>> parts;  // root -> atoms, kept in order of their first atom below
  std::vector<int> order;
  for (int v = 0; v < cell; ++v) {
    if (!bonded[static_cast<std::size_t>(v)]) continue;
    auto& atoms = parts[root(v)];
    // The map sorts by root number, which depends on the order of joining; `order` keeps the parts
    // by their first atom instead.
    if (atoms.empty()) order.push_back(root(v));
    atoms.push_back(v);
  }
  const int last = std::min<int>(run.elements.size(), kElementSlots - 1);
  NetworkGraph graph(cell, bonds);
  for (int r : order) {
    const std::vector<int>& atoms = parts[r];
    std::vector<float> count(static_cast<std::size_t>(kElementSlots), 0);
    for (int v : atoms) {
      // Graph nodes count from 0 and model atoms from 1, hence the + 1. Each atom adds a full 1,
      // whatever its occupancy.
      const int z = run.m.atom(v + 1).atomElem;
      if (z >= 1 && z < kElementSlots) count[static_cast<std::size_t>(z)] += 1;
    }
    CellNetwork net;
    // Elements follow in rising number and a count of one is written out, as in C1O2.
    for (int z = 1; z <= last; ++z)
      if (count[static_cast<std::size_t>(z)] > 0 && run.element(z))
        net.formula += run.element(z)->elemSymbol + wholeNumberText(std::llround(count[static_cast<std::size_t>(z)]));
    net.dimension = graph.dimension(atoms.front());
    // Parts with equal formula and dimension share one entry, and `copies` counts the further
    // ones.
    auto same = std::find_if(out.cellNetworks.begin(), out.cellNetworks.end(), [&net](const CellNetwork& n) {
      return n.formula == net.formula && n.dimension == net.dimension;
    });
    if (same != out.cellNetworks.end()) ++same->copies;
    else out.cellNetworks.push_back(net);
  }
}

void findNetworks(const CheckRun& run, Analysis& an, ContactsOutcome& out) {
  const CrystalModel& m = an.m();
  const int cell = an.cellAtoms();
  // The cell atoms of every input atom, to find the one a surrounding atom
  // is a translation of.
  std::map<int, std::vector<int>> copies;
  for (int n = 1; n <= cell; ++n) copies[m.atom(n).iAsym].push_back(n);
  // Returns the cell atom that n repeats, with the lattice translation in `shift`, or 0 when none
  // matches. Atoms up to `cell` stand for themselves with no shift.
  auto cellAtomOf = [&](int n, std::array<int, 3>& shift) {
    const Atom& a = m.atom(n);
    shift = {0, 0, 0};
    if (n <= cell) return n;
    shift = {a.lt1, a.lt2, a.lt3};
    // One input atom can have several atoms in the cell, so coordinates decide. With a shift of 1,
    // an atom at 1.25 matches the cell atom at 0.25.
    for (int c : copies[a.iAsym]) {
      bool same = true;
      for (std::size_t k = 0; k < 3 && same; ++k)
        same = std::fabs(m.atom(c).fract[k] + static_cast<float>(shift[k]) - a.fract[k]) < 1e-3f;
      if (same) return c;
    }
    return 0;
  };
  std::vector<PeriodicBond> bonds, allBonds;
  for (int n = 1; n <= cell; ++n)
    for (const Neighbour& e : an.row(n)) {
      if (!isBondCode(e.code)) continue;
      std::array<int, 3> shift{};
      const int c = cellAtomOf(e.atom, shift);
      if (c < 1) continue;
      // The shift stays with the bond so that the graph can tell a link into a neighbouring cell
      // from one inside the cell. Both ends are renumbered from 0.
      allBonds.push_back({n - 1, c - 1, shift});
      if (e.code == 'B') bonds.push_back({n - 1, c - 1, shift});
    }
  findCellNetworks(run, cell, allBonds, out);
  NetworkGraph graph(cell, bonds);
  // Molecules count from 1. Each adds one entry even without atoms, so an entry's position still
  // gives the molecule's number in the report.
  for (int mol = 1; mol <= m.nMol && mol < static_cast<int>(m.molecules.size()); ++mol) {
    const Molecule& molecule = m.molecules[static_cast<std::size_t>(mol)];
    MoleculeNetwork net;
    net.formula = molecule.formula;
    if (!molecule.atoms.empty()) {
      std::array<int, 3> shift{};
      const int start = cellAtomOf(molecule.atoms.front(), shift);
      if (start >= 1) net.dimension = graph.dimension(start - 1);
    }
    out.networks.push_back(net);
  }
}

void findLabels(const CheckRun& run, ContactsOutcome& out) {
  const CrystalModel& m = run.m;
  // Labels are checked for CIF input only.
  if (toLowerLetters(run.inputExt) != "cif") return;
  // Without any amounts in the formula, every element would look absent from it, so the mismatch
  // test is then left out.
  bool anyFormula = false;
  for (int z = 1; z < ParsedFormula::kSlots; ++z) anyFormula = anyFormula || m.formula.amount(z) > 0;
  for (int i = 1; i <= std::min<int>(m.noAtomAsy, static_cast<int>(m.atoms.size()) - 1); ++i) {
    const Atom& a = m.atom(i);
    // A type symbol names the element directly; only atoms whose element had to come from
    // elsewhere are checked.
    if (!a.typeSymbol.empty() || a.atomElem == 0) continue;
    const ElementData* e = run.element(a.atomElem);
    const std::string symbol = e ? e->elemSymbol : std::string();
    // The water test comes first, so such a label is reported once, as water, and not also as a
    // mismatch.
    if (a.atomElem == kOxygen && isWaterLabel(a.label())) out.labels.push_back({a.label(), symbol, true});
    else if (anyFormula && m.formula.amount(a.atomElem) <= 0) out.labels.push_back({a.label(), symbol, false});
  }
}

// The extra space keeps columns apart when the text fills or exceeds its width.
std::string padRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

}  // namespace

ContactsOutcome analyseContacts(const CheckRun& run) {
  ContactsOutcome out;
  // Runs before the early return, as labels need no neighbour rows and are reported even when
  // contacts cannot be analysed.
  findLabels(run, out);
  if (run.m.noAtom < 1 || run.m.nb.empty()) return out;
  out.analysed = true;
  // Equal counts mean that the list holds no atoms beyond the cell; the report then notes the
  // limit, but only for cells of more than 300 atoms.
  out.withoutSurroundings = run.m.noAtomCell > 300 && run.m.noAtom == run.m.noAtomCell;
  Analysis an(run);
  std::vector<PairAt> hydrogenPairs;
  findHydrogenBonds(an, out, hydrogenPairs);
  findWarningCauses(an, out, hydrogenPairs);
  findBondsAndAngles(an, out);
  findNetworks(run, an, out);
  return out;
}

// Writes every section heading even when its list is empty, so a run that was not analysed shows
// counts of zero.
void writeContactSections(CheckRun& run, const ContactsOutcome& out) {
  run.list2("No. of Hydrogen Bonds = " + wholeNumberText(static_cast<long long>(out.hydrogenBonds.size())));
  run.list2("No. of Unexplained Warn Contacts = " + wholeNumberText(out.unexplainedWarnings));
  // The section lines below need the report open; it is closed again at the end.
  run.openReport();
  auto distanceText = [](const ValueWithSu& v) { return valueSuText(v.value, v.su, 3); };
  auto angleText = [](const ValueWithSu& v) { return valueSuText(v.value, v.su, 1); };
  run.write(" ");
  run.write(" Hydrogen Bonds D-H...A (" + hydrogenBondRuleText() + ")");
  run.write("    " + padRight("D", 8) + padRight("H", 8) + padRight("A", 8) + padRight("D-H", 12) +
            padRight("H...A", 12) + padRight("D...A", 12) + padRight("D-H...A", 12) + "Symmetry of A");
  for (const HydrogenBondRow& r : out.hydrogenBonds)
    run.write("    " + padRight(r.d, 8) + padRight(r.h, 8) + padRight(r.a, 8) + padRight(distanceText(r.dh), 12) +
              padRight(distanceText(r.ha), 12) + padRight(distanceText(r.da), 12) + padRight(angleText(r.angle), 12) +
              r.symmetryA);
  run.write("    Number of Hydrogen Bonds = " + wholeNumberText(static_cast<long long>(out.hydrogenBonds.size())));

  run.write(" ");
  run.write(" Warning Contacts and their Likely Causes");
  for (const WarningCauseRow& r : out.warnings)
    run.write("    Warn : " + padRight(r.a, 8) + padRight(r.b, 8) + padRight(fixedDecimalsText(r.distance, 3), 8) +
              causeName(r.cause));
  run.write("    Number of Warning Contacts = " + wholeNumberText(static_cast<long long>(out.warnings.size())) +
            ", Unexplained = " + wholeNumberText(out.unexplainedWarnings));
  if (out.withoutSurroundings)
    run.write("    Surroundings not built: contacts and bonded paths across the cell's faces are not seen");

  run.write(" ");
  run.write(" Bond Distances (s.u. from the coordinates' and the cell's s.u., diagonal covariance)");
  for (const BondRow& r : out.bonds)
    run.write("    " + padRight(r.a, 8) + padRight(r.b, 8) + padRight(distanceText(r.distance), 12) + r.symmetryB);
  run.write(" ");
  run.write(" Bond Angles");
  for (const AngleRow& r : out.angles)
    run.write("    " + padRight(r.a, 8) + padRight(r.centre, 8) + padRight(r.c, 8) + padRight(angleText(r.angle), 12) +
              padRight(r.symmetryA, 10) + r.symmetryC);

  run.write(" ");
  run.write(" Bonded Networks");
  // Entries were added in molecule order, so k + 1 is the molecule's number.
  for (std::size_t k = 0; k < out.networks.size(); ++k)
    run.write("    Molecule No." + wholeNumberText(static_cast<long long>(k + 1)) + ":   " + out.networks[k].formula +
              "   " + dimensionName(out.networks[k].dimension));
  for (std::size_t k = 0; k < out.cellNetworks.size(); ++k)
    run.write("    Network No." + wholeNumberText(static_cast<long long>(k + 1)) + " (B, C and M bonds):   " +
              out.cellNetworks[k].formula + " in the cell   " + dimensionName(out.cellNetworks[k].dimension) +
              (out.cellNetworks[k].copies > 1 ? "   x" + wholeNumberText(out.cellNetworks[k].copies) : std::string()));

  run.write(" ");
  run.write(" Atom Labels against the Formula");
  for (const LabelFinding& f : out.labels)
    run.write("    " + padRight(f.label, 8) +
              (f.readAsWater ? "read as O: a water label, the formula holds O and no W"
                             : "read as " + f.element + ", which the formula does not contain"));
  run.write("    Number of Labels Reported = " + wholeNumberText(static_cast<long long>(out.labels.size())));
  run.report.close();
}

// Runs the analysis and the writing in turn and hands the findings back to the caller.
ContactsOutcome ContactSections(CheckRun& run) {
  ContactsOutcome out = analyseContacts(run);
  writeContactSections(run, out);
  return out;
}

}  // namespace lyrd::checker
