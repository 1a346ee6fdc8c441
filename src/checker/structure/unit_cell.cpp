#include "checker/structure/unit_cell.h"

#include "checker/structure/prepare.h"
#include "checker/structure/symmetry.h"

namespace lyrd {

void AllStr(CheckRun& run) {
  SymOperation(run);
  run.m.noAtomCell = run.m.noAtom;
  CompForm(run);
  ChkDensity(run);
  run.openReport();
}
void ChAxis(CheckRun& /*run*/, float /*xt*/, float /*yt*/, float /*zt*/, int /*k*/) {}
void CelRange(CheckRun& /*run*/) {}
void CentGrav(CheckRun& /*run*/) {}
void ExtCell(CheckRun& /*run*/) {}
void PrintC(CheckRun& /*run*/) {}
void Print2(CheckRun& /*run*/, int /*NATM*/) {}
void Print3(CheckRun& /*run*/, int /*NATM*/) {}

}  // namespace lyrd
