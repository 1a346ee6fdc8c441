// The command line shared by both programs: a real window by default, a
// replayed session with --script, a PNG of the window with --screenshot.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shared/toolkit/program.h"

namespace lyrd {

// A program's batch mode: the arguments after --batch; returns the exit status.
struct BatchMode {
  std::function<int(const std::vector<std::string>& args)> run;
  const char* usage = "";  // its lines for --help
};

int runProgramMain(int argc, char** argv, const char* programName, const ProgramFactory& factory,
                   const BatchMode& batch = {});

}  // namespace lyrd
