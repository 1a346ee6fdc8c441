// The query program's one window, KAVRO, declared as data.
#pragma once
#include "shared/toolkit/form.h"

namespace lyrd {

FormSpec kavroWindowSpec();

}  // namespace lyrd
