#include "checker/readers/reader_support.h"

namespace lyrd {

int nextInputAtom(CheckRun& run) {
  CrystalModel& m = run.m;
  if (m.noAtomIn >= kMaxAtoms) {
    if (!m.overflowShown) {
      m.overflowShown = true;
      run.SbErr(kAtomOverflowMessage);
    }
    return 0;
  }
  return m.noAtomIn + 1;
}

bool addEquivPos(CheckRun& run, std::string position) {
  CrystalModel& m = run.m;
  if (m.noEquivPos >= kMaxEquivPos) {
    if (!m.equivPosOverflowShown) {
      m.equivPosOverflowShown = true;
      run.SbErr(kEquivPosOverflowMessage);
    }
    return false;
  }
  ++m.noEquivPos;
  m.equivPos[static_cast<std::size_t>(m.noEquivPos)] = std::move(position);
  return true;
}

void markInputAtom(Atom& a, int n) {
  a.iAsym = static_cast<int16>(n);
  a.iCrys = static_cast<int16>(n);
  a.symc = 1;
}

}  // namespace lyrd
