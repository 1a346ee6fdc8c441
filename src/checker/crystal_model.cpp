#include "checker/crystal_model.h"

#include <algorithm>

namespace lyrd::checker {

CrystalModel::CrystalModel()
    : CrystalModel(std::vector<Atom>(kAtomSlots + 1), std::vector<std::vector<Neighbour>>(kAtomSlots + 1)) {}

CrystalModel::CrystalModel(std::vector<Atom> atomSlots, std::vector<std::vector<Neighbour>> rowSlots)
    : equivPos(kMaxEquivPos + 1),
      symMat(kMaxEquivPos + 1),
      symVec(kMaxEquivPos + 1),
      atoms(std::move(atomSlots)),
      spElem(kMaxSpElements + 1),
      nb(std::move(rowSlots)),
      molecules(1) {
  errList.reserve(64);
}

// A run starts from a clean model, so a run that stops early never shows
// the previous file's values (Z, occupancies, radii, contacts, molecules).
// The atom list and the neighbour table keep their slots, each back to its
// start value: a fresh pair would be allocated and written whole at every
// run (half a megabyte), where a small file uses a few slots.
void CleaMem(CrystalModel& m) {
  std::vector<Atom> atoms = std::move(m.atoms);
  std::vector<std::vector<Neighbour>> nb = std::move(m.nb);
  atoms.resize(kAtomSlots + 1);
  std::fill(atoms.begin(), atoms.end(), Atom{});
  nb.resize(kAtomSlots + 1);
  for (std::vector<Neighbour>& row : nb) std::vector<Neighbour>().swap(row);
  m = CrystalModel(std::move(atoms), std::move(nb));
}

}  // namespace lyrd::checker
