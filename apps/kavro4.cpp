// KAVRO4, the query program.
#include <iostream>

#include "app_main.h"
#include "frontends/batch/query_batch.h"
#include "query/kavro_program.h"

// The batch hooks are set before the shared entry point runs; the factory lambda defers building
// the program until a platform exists to pass in.
int main(int argc, char** argv) {
  lyrd::BatchMode batch;
  batch.run = [](const std::vector<std::string>& args) { return lyrd::query::runQueryBatch(args, std::cout, std::cerr); };
  batch.usage = lyrd::query::queryBatchUsage();
  return lyrd::runProgramMain(argc, argv, "kavro4", [](lyrd::Platform& platform) {
    return std::make_unique<lyrd::query::KavroProgram>(platform);
  }, batch);
}
