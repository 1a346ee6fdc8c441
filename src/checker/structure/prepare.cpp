#include "checker/structure/prepare.h"

namespace lyrd {

void ChkForm(CheckRun& /*run*/) {}
void Prepare(CheckRun& /*run*/) {}
void ChkCell(CheckRun& /*run*/, float, float, float, float, float, float) {}
int AtomSymbol(CheckRun& /*run*/, std::string_view /*atomSym*/) { return 0; }
void Print0(CheckRun& /*run*/) {}
void Print1(CheckRun& /*run*/, int /*NATM*/) {}
void CompForm(CheckRun& /*run*/) {}
void ChkDensity(CheckRun& /*run*/) {}

}  // namespace lyrd
