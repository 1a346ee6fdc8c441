// Bonding classes and radii: every atom's class 0..4 (0 covalent, 1 anion,
// 2 metal, 3 cation, 4 centre of an oxo-anion or other atom bonded to no
// cation) and radius, from its element's default class, the radii the input
// gives, and the neighbours inside the atom's bonding window.
#pragma once
#include "checker/check_run.h"

namespace lyrd::checker {

// Sets defClass, bondClass and atomRadius of every atom: settled for the
// representative of each input atom and copied to all its images. Needs the
// neighbour rows and the representatives (DistCalc, RepAtm).
void NatATM(CheckRun& run);

// The rules for a representative IC of default class 0, 1 and 2, by its
// element ki; kni (the default class) is not used.
void NatKN0(CheckRun& run, int IC, int kni, int ki);
void NatKN1(CheckRun& run, int IC, int kni, int ki);
void NatKN2(CheckRun& run, int IC, int kni, int ki);

}  // namespace lyrd::checker
