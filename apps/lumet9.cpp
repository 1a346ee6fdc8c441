// LUMET9, the checker.
#include <iostream>

#include "app_main.h"
#include "checker/lumet_program.h"
#include "frontends/batch/checker_batch.h"

// Differs from the other program in its batch functions, name and program class; the factory
// builds the checker on whatever platform the chosen mode supplies.
int main(int argc, char** argv) {
  lyrd::BatchMode batch;
  batch.run = [](const std::vector<std::string>& args) { return lyrd::checker::runCheckerBatch(args, std::cout, std::cerr); };
  batch.usage = lyrd::checker::checkerBatchUsage();
  return lyrd::runProgramMain(argc, argv, "lumet9", [](lyrd::Platform& platform) {
    return std::make_unique<lyrd::checker::LumetProgram>(platform);
  }, batch);
}
