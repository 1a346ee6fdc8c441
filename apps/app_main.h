// The command line shared by both programs: a real window by default, a
// replayed session with --script, a PNG of the window with --screenshot.
#pragma once
#include "shared/toolkit/program.h"

namespace lyrd {

int runProgramMain(int argc, char** argv, const char* programName, const ProgramFactory& factory);

}  // namespace lyrd
