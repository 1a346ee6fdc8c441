// Whole checker runs for tests: a scratch data folder with the shipped
// reference tables in the current folder, D: mapped to it, LYRD\Working for
// the input files, and the program driven as a user would (start-up answer,
// START, a click on a file of File 1). Also extracts sample entries with the
// query program so that the checker reads what KAVRO4 writes.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "checker/lumet_program.h"
#include "checker_fixture.h"
#include "frontends/script/session_runner.h"
#include "query/kavro_program.h"

namespace lyrd::checkertest {

using query::KavroProgram;

namespace fs = std::filesystem;

inline std::string slurpFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CheckerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::create_directories(working());
    copyTables(dir_, {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"});
    fs::current_path(dir_);
    ::setenv("LYRD_DRIVE_D", dir_.c_str(), 1);
  }
  void TearDown() override {
    program_.reset();
    platform_.reset();
    fs::current_path(previous_);
    ::unsetenv("LYRD_DRIVE_D");
  }

  fs::path working() const { return dir_ / "LYRD" / "Working"; }
  void put(const std::string& name, const std::string& text) {
    std::ofstream out(working() / name, std::ios::binary);
    out << text;
  }

  // Copies the sample database into the data folder and lists its entries.
  std::vector<std::string> useSampleDatabase() {
    std::vector<std::string> order;
    for (const fs::path& db : copySampleDatabase(dir_ / "LYRD")) {
      for (const std::string& line : fileLines(db)) {
        if (line.size() < 8 || line[0] == '*') continue;
        std::string acc = line.substr(0, 8);
        if (order.empty() || order.back() != acc) order.push_back(acc);
      }
    }
    return order;
  }

  // Copies the published structures into the working folder; their file
  // names, sorted.
  std::vector<std::string> useSampleCifs() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sampleCifFolder()))
      if (e.path().extension() == ".cif") {
        fs::copy_file(e.path(), working() / e.path().filename());
        names.push_back(e.path().filename().string());
      }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Extracts the entries with KAVRO4 in one format: "1" STD, "2" CIF, "3" record lines.
  void extract(const std::vector<std::string>& accessions, const char* format) {
    std::string script = std::string("answer D:\\LYRD\nanswer ") + format + "\n";
    for (const std::string& acc : accessions) script += "clipboard " + acc + "\nclick Command1\n";
    std::ostringstream out;
    ScriptResult r = runSessionScript(
        script, [](Platform& p) { return std::make_unique<KavroProgram>(p); }, out);
    ASSERT_EQ(r.exitStatus, 0) << r.error;
  }

  // The sample database in the data folder and CR903235 extracted in the
  // three formats.
  void extractEntries() {
    useSampleDatabase();
    for (const char* format : {"1", "2", "3"}) extract({"CR903235"}, format);
  }

  // Opens the checker (start-up answered D:\LYRD), picks `mode` and presses
  // START. Prompts during runs take their defaults unless answers are queued.
  LumetProgram& open(const char* modeButton = "optMinimum") {
    platform_ = std::make_unique<ScriptPlatform>(transcript_);
    platform_->queueAnswer(std::string("D:\\LYRD"));
    platform_->answerWithDefaults(true);
    platform_->fixDate("2026/12/20");
    platform_->fixTime("10:00:00");
    program_ = std::make_unique<LumetProgram>(*platform_);
    Form& f = program_->form();
    f.open();
    f.click(modeButton);
    f.click("Command11");
    return *program_;
  }
  // One run on a file of the working folder.
  void check(const std::string& name) {
    program_->form().refreshFolder("File1");
    ASSERT_TRUE(program_->form().itemClick("File1", name)) << name;
  }
  const CrystalModel& model() const { return program_->model(); }
  const std::vector<std::string>& list(const char* name) const { return program_->form().listItems(name); }
  bool listHas(const char* name, const std::string& line) const {
    for (const auto& s : list(name))
      if (s == line) return true;
    return false;
  }
  // The List1 line that starts with `prefix`, less the prefix ("" when none).
  std::string listValue(const char* name, const std::string& prefix) const {
    for (const auto& s : list(name))
      if (s.rfind(prefix, 0) == 0) return s.substr(prefix.size());
    return {};
  }

  ScratchFolder scratch_{"lyrd_lumet_"};
  fs::path previous_, dir_ = scratch_.path();
  std::ostringstream transcript_;
  std::unique_ptr<ScriptPlatform> platform_;
  std::unique_ptr<LumetProgram> program_;
};

}  // namespace lyrd::checkertest
