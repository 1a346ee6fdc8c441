// LUMET9, the checker.
#include "app_main.h"
#include "checker/lumet_program.h"

int main(int argc, char** argv) {
  return lyrd::runProgramMain(argc, argv, "lumet9", [](lyrd::Platform& platform) {
    return std::make_unique<lyrd::LumetProgram>(platform);
  });
}
