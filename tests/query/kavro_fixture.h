// A scratch data folder for sessions of the query program: the reference
// tables in the current folder, D: mapped to a temporary folder holding
// LYRD\ORSA.txt, LYRD\ORSB.txt and LYRD\Working; small tables of its own,
// or the sample data (useSampleData).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontends/script/session_runner.h"
#include "query/kavro_program.h"

namespace lyrd::kavrotest {

// The query program's names, unqualified in its tests.
using namespace lyrd::query;

namespace fs = std::filesystem;

class KavroSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("lyrd_kavro_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "LYRD" / "Working");
    fs::current_path(dir_);
    ::setenv("LYRD_DRIVE_D", dir_.c_str(), 1);
    put("hmskr.txt", "* space groups\r\n 14 P21/c\r\n 227 Fd-3m C\r\n 146 R3 h\r\n");
    put("Code-N.txt", "* journals\r\n ACCRA9   ACTA C\r\n");
    put("SPGR.txt", "P21/c 14\r\n4\r\nx,y,z\r\n-x,y+1/2,-z+1/2\r\n-x,-y,-z\r\nx,-y+1/2,z+1/2\r\n");
  }
  void TearDown() override {
    fs::current_path(previous_);
    ::unsetenv("LYRD_DRIVE_D");
    fs::remove_all(dir_);
  }
  // The shipped reference tables and the sample database pair in place of
  // the scratch ones.
  void useSampleData() {
    const fs::path data = LYRD_DATA_DIR;
    for (const char* t : {"hmskr.txt", "Code-N.txt", "SPGR.txt"})
      fs::copy_file(data / t, dir_ / t, fs::copy_options::overwrite_existing);
    for (const char* db : {"ORSA.txt", "ORSB.txt"})
      fs::copy_file(data / "LYRD" / db, dir_ / "LYRD" / db, fs::copy_options::overwrite_existing);
  }
  void put(const fs::path& rel, const std::string& bytes) {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream out(dir_ / rel, std::ios::binary);
    out << bytes;
  }
  std::string slurp(const fs::path& rel) {
    std::ifstream in(dir_ / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const fs::path& rel) { return fs::exists(dir_ / rel); }

  // Runs a session; the start-up answers (data folder, format) come first.
  ScriptResult run(const std::string& script) {
    std::ostringstream out;
    session_ = ScriptSession{};
    ScriptResult r = runSessionScript(
        script, [this](Platform& p) { return std::make_unique<KavroProgram>(p, search_); }, out, &session_);
    transcript_ = out.str();
    return r;
  }
  Form& form() { return session_.program->form(); }
  KavroProgram& program() { return static_cast<KavroProgram&>(*session_.program); }
  bool has(const std::string& line) const { return transcript_.find(line + "\n") != std::string::npos; }

  fs::path previous_, dir_;
  SearchSettings search_;  // how the sessions' GO searches
  ScriptSession session_;
  std::string transcript_;
};

}  // namespace lyrd::kavrotest
