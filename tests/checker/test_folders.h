// The folders of the checker's tests: a scratch folder of its own for every
// test, removed with all it holds when the test ends, and the sample data
// (the shipped reference tables and sample database, the published CIFs).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace lyrd::checkertest {

namespace fs = std::filesystem;

// The shipped data folder: reference tables, LYRD with the sample database.
inline fs::path dataFolder() { return LYRD_DATA_DIR; }
// The published structures as CIFs.
inline fs::path sampleCifFolder() { return fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif"; }

// Lines of a file without their CR LF.
inline std::vector<std::string> fileLines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p, std::ios::binary);
  for (std::string s; std::getline(in, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back(s);
  }
  return lines;
}

// An empty folder for the running test, named after `prefix`, the process,
// the test suite and the test, so that tests running side by side never
// share one.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" +
                                         test->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Copies reference tables of the data folder into `dir`, where a program
// started in `dir` finds them.
inline void copyTables(const fs::path& dir, std::initializer_list<const char*> names) {
  for (const char* t : names) fs::copy_file(dataFolder() / t, dir / t, fs::copy_options::overwrite_existing);
}

// Copies the sample database (ORSA.txt, ORSB.txt) into `lyrd`, the data
// folder of a session; the copies, in that order.
inline std::vector<fs::path> copySampleDatabase(const fs::path& lyrd) {
  std::vector<fs::path> copies;
  for (const char* db : {"ORSA.txt", "ORSB.txt"}) {
    fs::copy_file(dataFolder() / "LYRD" / db, lyrd / db, fs::copy_options::overwrite_existing);
    copies.push_back(lyrd / db);
  }
  return copies;
}

}  // namespace lyrd::checkertest
