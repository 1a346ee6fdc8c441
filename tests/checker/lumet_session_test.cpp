// Sessions of the checker through the session runner: the working folder's
// files as File1 lists them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "checker/lumet_program.h"
#include "frontends/script/session_runner.h"
#include "test_folders.h"

namespace lyrd::checker {
namespace {

namespace fs = std::filesystem;

// File1 lists what a person sees in the working folder: its files, sorted,
// without folders and without hidden files (names beginning with ".").
TEST(LumetSession, File1ListsTheWorkingFilesButNotHiddenOnes) {
  const checkertest::ScratchFolder scratch("lyrd_lumet_");
  const fs::path& dir = scratch.path();
  fs::create_directories(dir / "LYRD" / "Working" / "old");
  for (const char* n : {"CR903235.out", "AB000001.cif", ".gitkeep", ".AB000001.cif.swp", "CR000001.jst"})
    std::ofstream(dir / "LYRD" / "Working" / n) << "x\r\n";
  ::setenv("LYRD_DRIVE_D", dir.c_str(), 1);

  std::ostringstream out;
  ScriptSession session;
  ScriptResult r = runSessionScript("answer D:\\LYRD\nclick Command11\ndump File1\n",
                                    [](Platform& p) { return std::make_unique<LumetProgram>(p); }, out, &session);
  ::unsetenv("LYRD_DRIVE_D");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(session.program->form().listItems("File1"),
            (std::vector<std::string>{"AB000001.cif", "CR000001.jst", "CR903235.out"}));
  EXPECT_NE(out.str().find("File1| AB000001.cif\nFile1| CR000001.jst\nFile1| CR903235.out\n"), std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find(".gitkeep"), std::string::npos);
}

}  // namespace
}  // namespace lyrd::checker
