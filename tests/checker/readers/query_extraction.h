// The query program's extraction, run in a test's scratch folder as a session
// does it, for the tests that read its files back.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/script/session_runner.h"
#include "query/kavro_program.h"
#include "test_folders.h"

namespace lyrd::checkertest {

using query::KavroProgram;

// <dir>/LYRD/Working, the tables the extraction reads and the sample
// database; the database files.
inline std::vector<fs::path> prepareExtraction(const fs::path& dir) {
  fs::create_directories(dir / "LYRD" / "Working");
  copyTables(dir, {"hmskr.txt", "Code-N.txt", "SPGR.txt"});
  return copySampleDatabase(dir / "LYRD");
}

// Extracts each of `accessions` into <dir>/LYRD/Working in the output format
// answered `format`, as a session of the query program does.
inline void extractEntries(const fs::path& dir, const std::vector<std::string>& accessions, const char* format) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  ::setenv("LYRD_DRIVE_D", dir.c_str(), 1);
  std::string script = std::string("answer D:\\LYRD\nanswer ") + format + "\n";
  for (const std::string& acc : accessions) script += "clipboard " + acc + "\nclick Command1\n";
  std::ostringstream out;
  ScriptResult r = runSessionScript(script, [](Platform& p) { return std::make_unique<KavroProgram>(p); }, out);
  EXPECT_EQ(r.exitStatus, 0) << r.error;
  ::unsetenv("LYRD_DRIVE_D");
  fs::current_path(previous);
}

}  // namespace lyrd::checkertest
