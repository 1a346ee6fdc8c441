#include "checker/crystal_model.h"

namespace lyrd::checker {

CrystalModel::CrystalModel()
    : equivPos(kMaxEquivPos + 1),
      symMat(kMaxEquivPos + 1),
      symVec(kMaxEquivPos + 1),
      atoms(kAtomSlots + 1),
      spElem(kMaxSpElements + 1),
      nb(kAtomSlots + 1),
      molecules(1) {
  errList.reserve(64);
}

// A run starts from a clean model, so a run that stops early never shows
// the previous file's values (Z, occupancies, radii, contacts, molecules).
void CleaMem(CrystalModel& m) { m = CrystalModel(); }

}  // namespace lyrd::checker
