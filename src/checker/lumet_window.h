// The checker's one window, LUMET9, declared as data: every control with its
// kind, caption, font, colour, start visibility, frame and place.
#pragma once
#include "shared/toolkit/form.h"

namespace lyrd {

FormSpec lumetWindowSpec();

}  // namespace lyrd
