// The Qt front end, in a library of its own that is loaded only when a
// window is opened or rendered, so that the batch modes, --script and
// --help start without the window libraries.
#pragma once
#include <string>

#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"

namespace lyrd {

// Whether the programs were built with the Qt front end.
bool windowLibraryBuilt();
// The real window (see runQtWindow); false with `error` when the library
// cannot be loaded.
bool runWindow(int argc, char** argv, const ProgramFactory& factory, int& exitCode, std::string& error);
// The window rendered to a PNG (see renderFormToPng).
bool renderWindowToPng(const Form& form, const std::string& path, std::string& error);

}  // namespace lyrd
