// The element data row of an atom's element for the contact stages: an
// element number the table does not hold (0 for an unknown element) reads
// as a row of zero radii with the default tolerances.
#pragma once
#include "checker/check_run.h"

namespace lyrd::checker {

inline const ElementData& elementRow(const CheckRun& run, int z) {
  static const ElementData none{};
  const ElementData* e = run.element(z);
  return e != nullptr ? *e : none;
}

}  // namespace lyrd::checker
