// KAVRO4, the query program.
#include "app_main.h"
#include "query/kavro_program.h"

int main(int argc, char** argv) {
  return lyrd::runProgramMain(argc, argv, "kavro4", [](lyrd::Platform& platform) {
    return std::make_unique<lyrd::KavroProgram>(platform);
  });
}
