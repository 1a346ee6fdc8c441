// The query program's one window, KAVRO, declared as data: every control with
// its kind, caption, font, colour, start visibility and place.
#pragma once
#include "shared/toolkit/form.h"

namespace lyrd {

FormSpec kavroWindowSpec();

}  // namespace lyrd
