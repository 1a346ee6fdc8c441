// Bonding classes and radii of the atoms, from the element defaults and the
// neighbours inside each representative's bonding window.
#include "checker/contacts/bonding_classes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "checker/contacts/element_lookup.h"

namespace lyrd::checker {

namespace {

bool isOneOf(int z, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), z) != set.end(); }

// The neighbours of atom r inside its bonding window of factor w: those for
// which rbd of r's element + rbd of the neighbour's element + w exceeds the
// distance (a single sum). A neighbour's element is that of its input atom.
template <typename Visit>
void forWindow(CheckRun& run, int r, float w, Visit visit) {
  CrystalModel& m = run.m;
  const float rbdR = elementRow(run, m.atom(r).atomElem).rbd;
  for (const Neighbour& e : m.nb[static_cast<std::size_t>(r)]) {
    const Atom& n = m.atom(e.atom);
    const int zn = m.atom(n.iAsym).atomElem;
    // The comparison is strict. With rbd values of 0.8 and 0.7 and w = 0.3 the limit is 1.8, so a
    // neighbour at 1.7 is visited and one at 1.9 is not.
    if (rbdR + elementRow(run, zn).rbd + w > e.dist) visit(n, zn);
  }
}

// The class of a neighbour's input atom.
int inputClass(const CheckRun& run, const Atom& n) { return run.m.atom(n.iAsym).bondClass; }

void setClass(Atom& a, int c, float radius) {
  a.bondClass = static_cast<int16>(c);
  a.atomRadius = radius;
}

}  // namespace

// Settles an atom whose table class is 0 by counting its neighbours by class and element. An
// element number that no branch names leaves class and radius untouched.
void NatKN0(CheckRun& run, int IC, int /*kni*/, int ki) {
  Atom& r = run.m.atom(IC);
  const ElementData& e = elementRow(run, ki);
  if (ki == 5 || ki == 6 || ki == 14) {
    const float w = ki == 14 ? 0.3f : 0.5f;
    int k0 = 0, k1 = 0, k23 = 0, t = 0;
    forWindow(run, IC, w, [&](const Atom& n, int zn) {
      // These counts read the neighbour's own class, not that of its input atom as inputClass
      // does. For a symmetry copy that is neither an input atom nor a representative, NatATM
      // leaves this at the table default until its last loop.
      if (n.bondClass == 0) ++k0;
      if (n.bondClass == 1) ++k1;
      if (n.bondClass == 2 || n.bondClass == 3) ++k23;
      if (isOneOf(zn, {8, 9, 16, 17, 34, 35})) ++t;
    });
    if (ki == 5) {
      // One class 1 neighbour outweighs any number of class 2 or 3: k1 = 1 with k23 = 4 gives
      // class 0, k1 = 0 with k23 = 4 gives class 1.
      if (k1 > 0 || k23 == 0)
        setClass(r, 0, e.rbd);
      else
        setClass(r, 1, e.rng);
    } else if (ki == 6) {
      // With no neighbour of class 0 to 3 in the window, neither test holds and the atom keeps the
      // class and radius it had.
      if (k1 == 0 && k23 >= 1)
        setClass(r, 1, e.rng);
      else if (k1 >= 1 || k0 >= 1)
        setClass(r, 0, e.rbd);
    } else {
      // Four neighbours of element 8 in class 1 give k1 = 4 and t = 4, hence class 4; two of them
      // give t = 2 and class 0.
      if (k1 == 0 && k23 >= 1)
        setClass(r, 1, e.rng);
      else if (t < 3)
        setClass(r, 0, e.rbd);
      else
        setClass(r, 4, e.rct);
    }
  } else if (ki == 15 || ki == 33) {
    int k01 = 0, k23 = 0, t = 0;
    forWindow(run, IC, 0.4f, [&](const Atom& n, int zn) {
      int c = inputClass(run, n);
      if (c == 0 || c == 1) ++k01;
      if (c == 2 || c == 3) ++k23;
      if (isOneOf(zn, {8, 16, 34})) ++t;
    });
    // When both counts are 0, nothing is set.
    if (k01 == 0 && k23 > 0) {
      setClass(r, 1, e.rng);
    } else if (k01 != 0) {
      setClass(r, 0, e.rbd);
      if (t >= 3) setClass(r, 4, e.rct);
    }
  } else if (ki == 32 || ki == 51 || ki == 52) {
    // A halogen neighbour makes the atom a cation at once, so the classes
    // read after it within the same count already see class 2.
    int k1 = 0, k23 = 0, j = 0;
    bool halide = false;
    forWindow(run, IC, 0.4f, [&](const Atom& n, int zn) {
      int c = inputClass(run, n);
      if (c == 1) ++k1;
      if (c == 2 || c == 3) ++k23;
      if (isOneOf(zn, {8, 16, 34})) ++j;
      if (isOneOf(zn, {9, 17, 35, 53})) {
        halide = true;
        setClass(r, 2, e.rct);
      }
    });
    // Three neighbours from the first set outrank a halogen: three of element 8 and one of 17 give
    // class 4, not 2. The radius is rct either way.
    if (j >= 3)
      setClass(r, 4, e.rct);
    else if (halide)
      setClass(r, 2, e.rct);
    else if (k1 > 0 || k23 == 0)
      setClass(r, 0, e.rbd);
    else
      setClass(r, 1, e.rng);
  } else if (ki == 50) {
    int k1 = 0, k23 = 0, t = 0;
    forWindow(run, IC, 0.4f, [&](const Atom& n, int zn) {
      int c = inputClass(run, n);
      if (c == 1) ++k1;
      if (c == 2 || c == 3) ++k23;
      if (isOneOf(zn, {8, 16, 34})) ++t;
    });
    // The order decides: four class 1 neighbours of element 8 give class 4, two give class 2, and
    // an empty window gives class 0.
    if (k1 == 0 && k23 >= 1)
      setClass(r, 1, e.rng);
    else if (t >= 4)
      setClass(r, 4, e.rct);
    else if (k1 == 0)
      setClass(r, 0, e.rbd);
    else
      setClass(r, 2, e.rct);
  }
}

void NatKN1(CheckRun& run, int IC, int /*kni*/, int ki) {
  Atom& r = run.m.atom(IC);
  const ElementData& e = elementRow(run, ki);
  if (ki == 1 || ki == 104) {
    int metals = 0;
    forWindow(run, IC, 0.3f, [&](const Atom& n, int) {
      int c = inputClass(run, n);
      if (c == 2 || c == 3) ++metals;
    });
    if (metals > 0)
      setClass(r, 1, e.rng);
    else
      setClass(r, 0, e.rbd);
  } else if (ki == 7) {
    int b = 0;
    forWindow(run, IC, 0.3f, [&](const Atom& n, int zn) {
      if (inputClass(run, n) == 1) ++b;
      if (isOneOf(zn, {5, 6, 14, 15, 32, 33, 51, 52})) ++b;
    });
    // A neighbour can add to b twice, by its class and by its element, which does no harm because
    // only zero or not zero matters.
    if (b == 0)
      setClass(r, 1, e.rng);
    else
      setClass(r, 0, e.rbd);
  } else if (ki == 8 || ki == 9) {
    setClass(r, 1, e.rng);
  } else if (ki == 16 || ki == 34) {
    int i = 0, s = 0;
    forWindow(run, IC, 0.5f, [&](const Atom& n, int zn) {
      if (n.bondClass == 1) ++i;
      if (isOneOf(zn, {5, 6, 14, 15})) ++i;
      if (isOneOf(zn, {7, 8, 9, 17, 35, 53})) ++s;
    });
    // s counts only once i is at least 1. Three neighbours of element 8 in class 1 raise both to 3
    // and give class 4; three of element 17 in class 0 leave i = 0 and give class 1.
    if (i >= 1) {
      setClass(r, 0, e.rbd);
      if (s >= 3) setClass(r, 4, e.rct);
    } else {
      setClass(r, 1, e.rng);
    }
  } else if (ki == 17 || ki == 35 || ki == 53) {
    int any = 0;
    forWindow(run, IC, 0.3f, [&](const Atom&, int) { ++any; });
    if (any == 0)
      setClass(r, 1, e.rng);
    else
      setClass(r, 0, e.rbd);
  }
}

void NatKN2(CheckRun& run, int IC, int /*kni*/, int ki) {
  Atom& r = run.m.atom(IC);
  const ElementData& e = elementRow(run, ki);
  const bool pairsWithItself = ki == 80 || ki == 31;
  int k0 = 0, k1 = 0, s = 0;
  forWindow(run, IC, 0.3f, [&](const Atom& n, int zn) {
    int c = inputClass(run, n);
    if (c == 0) ++k0;
    if (c == 1) ++k1;
    if (pairsWithItself && zn == ki) ++s;
  });
  // s can rise only for elements 80 and 31, so other elements without a class 0 or 1 neighbour end
  // in class 2 with rme.
  if (k0 == 0 && k1 == 0) {
    if (s == 0)
      setClass(r, 2, e.rme);
    else
      setClass(r, 0, e.rbd);
  } else {
    // Two class 1 neighbours give class 2 and three give class 3; class 0 neighbours alone leave
    // k1 = 0 and so class 2.
    setClass(r, k1 < 3 ? 2 : 3, e.rct);
  }
}

// Works in three passes: defaults for all atoms, then the input atoms through their
// representatives, then the copies. The defaults must be complete first because the neighbour
// counts read them. The result depends on input order: atom 1 sees atom 2's default, while atom 2
// can already see what was settled for atom 1.
void NatATM(CheckRun& run) {
  CrystalModel& m = run.m;
  const int n = std::clamp<int>(m.noAtom, 0, static_cast<int>(m.atoms.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    Atom& a = m.atom(i);
    a.defClass = elementRow(run, m.atom(a.iAsym).atomElem).natTable;
    a.bondClass = a.defClass;
  }
  const int asy = std::clamp<int>(m.noAtomAsy, 0, n);
  for (int mi = 1; mi <= asy; ++mi) {
    Atom& input = m.atom(mi);
    const int r = input.repAtom;
    Atom& rep = m.atom(r);
    const int D = input.defClass;
    const int z = input.atomElem;
    const ElementData& e = elementRow(run, z);
    bool copy = true;
    switch (D) {
      case 0:
        // A radius given with the atom skips the neighbour count, so the representative's class is
        // not worked out anew.
        if (input.radIn0 > 0)
          rep.atomRadius = input.radIn0;
        else
          NatKN0(run, r, D, z);
        break;
      case 1:
        if (input.radIn1 > 0) {
          rep.atomRadius = input.radIn1;
        } else {
          NatKN1(run, r, D, z);
          rep.atomRadius = e.rng;
        }
        break;
      case 2:
        if (input.radIn2 > 0) {
          rep.atomRadius = input.radIn2;
          copy = false;
        } else {
          NatKN2(run, r, D, z);
        }
        break;
      case 3:
        rep.bondClass = 3;
        if (input.radIn34 > 0) {
          rep.atomRadius = input.radIn34;
        } else {
          // Class 3 is fixed here and the neighbours choose only the radius: two of class 0 or 1
          // give rme, three give rct.
          int anions = 0;
          forWindow(run, r, 0.5f, [&](const Atom& nb, int) {
            int c = inputClass(run, nb);
            if (c == 0 || c == 1) ++anions;
          });
          rep.atomRadius = anions < 3 ? e.rme : e.rct;
        }
        break;
      case 4:
        rep.bondClass = 4;
        rep.atomRadius = input.radIn34 != 0 ? input.radIn34 : e.rct;
        break;
      default:
        copy = false;
        break;
    }
    if (copy) {
      input.bondClass = rep.bondClass;
      input.atomRadius = rep.atomRadius;
    }
  }
  // This has to follow the pass over the input atoms, so that each copy takes its representative's
  // final class and radius.
  for (int i = 1; i <= n; ++i) {
    Atom& a = m.atom(i);
    if (a.repFlag == "N") {
      const Atom& rep = m.atom(a.repAtom);
      a.bondClass = rep.bondClass;
      a.atomRadius = rep.atomRadius;
    }
  }
}

}  // namespace lyrd::checker
