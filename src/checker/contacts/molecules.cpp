// Molecules grown along 'B' bonds from the representatives of the input atoms.
#include "checker/contacts/molecules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shared/conventions/number_text.h"

namespace lyrd::checker {

namespace {

bool hasBond(const CrystalModel& m, int atom) {
  const auto& row = m.nb[static_cast<std::size_t>(atom)];
  return std::any_of(row.begin(), row.end(), [](const Neighbour& e) { return e.code == 'B'; });
}

}  // namespace

std::string moleculeFormula(const CheckRun& run, const Molecule& molecule) {
  std::string text;
  const int last = std::min<int>(run.elements.size(), kElementSlots - 1);
  for (int z = 1; z <= last; ++z) {
    float count = molecule.elemCount[static_cast<std::size_t>(z)];
    if (count > 0) text += run.element(z)->elemSymbol + wholeNumberText(std::llround(count));
  }
  return text;
}

void StoMol(CheckRun& run) {
  CrystalModel& m = run.m;
  // Atom numbers start at 1, so the highest usable one is a slot less than the size.
  const int n = std::clamp<int>(m.noAtom, 0, static_cast<int>(m.atoms.size()) - 1);
  const int asy = std::clamp<int>(m.noAtomAsy, 0, n);
  // The molecule of each input atom, by input-atom number (up to kMaxAtoms).
  const int inputs = std::max(kAtomSlots, asy);
  // Molecules are started by input atom but grown by list atom. Where C1 is bonded to its own
  // symmetry image, both images share one molOf entry yet have separate memberOf entries, so both
  // join and the count is C2.
  std::vector<int16> molOf(static_cast<std::size_t>(inputs) + 1, 0);
  // The molecule each atom of the list is a member of (0: none yet).
  std::vector<int16> memberOf(static_cast<std::size_t>(n) + 1, 0);
  // Slot 0 stays as a filler so that molecule M sits at index M; molecules of an earlier call are
  // dropped.
  m.molecules.resize(1);
  int M = 0;
  auto inputOf = [&](int atom) -> int16& {
    return molOf[static_cast<std::size_t>(std::clamp<int>(m.atom(atom).iAsym, 0, inputs))];
  };
  for (int j = 1; j <= asy; ++j) {
    // An image of this input atom already joined a molecule, so starting here would build a
    // symmetry copy of it.
    if (molOf[static_cast<std::size_t>(j)] != 0) continue;
    const int r = m.atom(j).repAtom;
    if (r < 1 || r > n || !hasBond(m, r)) continue;
    if (M == kMaxMolecules) break;
    ++M;
    Molecule mol;
    bool closed = false;
    auto add = [&](int atom) {
      if (mol.atoms.size() == static_cast<std::size_t>(kMaxMoleculeAtoms)) {
        run.list2("nm,NaMol=" + wholeNumberText(M) + " " + wholeNumberText(kMaxMoleculeAtoms + 1));
        closed = true;
        return;
      }
      mol.atoms.push_back(static_cast<int16>(atom));
      memberOf[static_cast<std::size_t>(atom)] = static_cast<int16>(M);
      auto z = static_cast<std::size_t>(std::clamp<int>(m.atom(atom).atomElem, 0, kElementSlots - 1));
      mol.elemCount[z] += 1;
      inputOf(atom) = static_cast<int16>(M);
    };
    add(r);
    for (const Neighbour& e : m.nb[static_cast<std::size_t>(r)])
      if (e.code == 'B') add(e.atom);
    // The atom list doubles as the queue of a breadth-first walk and grows while it is read, hence
    // the index instead of iterators. It starts at 1 because the bonds of atom 0, the
    // representative, were followed just above.
    for (std::size_t f = 1; f < mol.atoms.size() && !closed; ++f) {
      const int member = mol.atoms[f];
      for (const Neighbour& e : m.nb[static_cast<std::size_t>(member)]) {
        // Comparing with M, not with 0, stops rings and back-bonds from adding an atom twice, and
        // needs no clearing of memberOf between molecules.
        if (e.code != 'B' || memberOf[static_cast<std::size_t>(e.atom)] == M) continue;
        add(e.atom);
        if (closed) break;
      }
    }
    mol.formula = moleculeFormula(run, mol);
    m.molecules.push_back(std::move(mol));
  }
  m.nMol = static_cast<int16>(M);
  run.list2("End of Molecule Building, NMol= " + wholeNumberText(M));
}

}  // namespace lyrd::checker
