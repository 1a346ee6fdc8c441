#include "checker/structure/symmetry.h"

namespace lyrd {

bool XYZtoMV(std::string_view /*SMW*/, SymMatrix& smwMat, SymVector& smwVec, std::string& /*problem*/) {
  smwMat = {};
  smwVec = {};
  return false;
}

void buildOperations(CheckRun& /*run*/) {}
void PrintS(CheckRun& /*run*/, int /*ms*/) {}
void SymOperation(CheckRun& run) { run.m.noAtom = run.m.noAtomAsy; }

}  // namespace lyrd
