// Times the start-up of both windows as a user's launch does it: the program
// started as a process, its start-up run (tables read, prompts answered with
// their defaults) and its window rendered once, on Qt's offscreen platform.
// Printed beside the start of a bare process of the same machine (/bin/true)
// as a ratio; so are the starts that load no window library: --batch --help
// of both programs, and a lumet9 --batch on one small CIF (the fixed cost of
// a checker process: loading, tables, set-up, the check of nine atoms, exit).
//
//   startup_benchmark [REPEATS [PEER-LUMET9]]   (default 21; medians)
//
// Every figure is the median of REPEATS whole processes, the commands taken
// in turn (one run of each, then the next round), so a change of the
// machine's load meets all of them alike. With PEER-LUMET9 (another build,
// such as the one before a change) its batch run on the same CIF is timed
// in the same rounds, and the ratio of the two is printed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"

namespace fs = std::filesystem;

using lyrd::bench::median;

namespace {

struct Command {
  std::string what;
  std::vector<std::string> args;
  std::vector<double> times;
  bool failed = false;
};


// REPEATS rounds, each running every command once; a command that does not
// end well is timed no more.
void runRounds(std::vector<Command>& commands, int repeats) {
  for (int k = 0; k < repeats; ++k)
    for (Command& c : commands) {
      if (c.failed) continue;
      lyrd::bench::ChildRun r = lyrd::bench::runChild(c.args);
      if (!r.exited || r.exitCode != 0) {
        c.failed = true;
        continue;
      }
      c.times.push_back(r.seconds);
    }
}

std::string load() {
  char text[128] = "?";
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(text, sizeof text, f)) text[0] = 0;
    std::fclose(f);
  }
  std::string s = text;
  // The three averages only.
  std::size_t end = 0;
  for (int words = 0; words < 3 && end != std::string::npos; ++words) end = s.find(' ', end + 1);
  return end == std::string::npos ? s : s.substr(0, end);
}

void printTable(const std::vector<Command>& commands, double bare) {
  std::printf("%-40s %10s %12s\n", "command", "ms", "x /bin/true");
  for (const Command& c : commands) {
    const double t = c.failed ? -1 : median(c.times);
    if (t < 0) {
      std::printf("%-40s %10s\n", c.what.c_str(), "failed");
      continue;
    }
    std::printf("%-40s %10.3f %11.2fx\n", c.what.c_str(), 1000 * t, bare > 0 ? t / bare : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string peer = argc > 2 ? fs::absolute(argv[2]).string() : std::string();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("LYRD_DRIVE_D", LYRD_DATA_DIR, 1);
  if (::chdir(LYRD_DATA_DIR) != 0) {
    std::perror(LYRD_DATA_DIR);
    return 1;
  }
  fs::path png = fs::temp_directory_path() / ("lyrd_startup_" + std::to_string(::getpid()) + ".png");
  std::printf("load before: %s\n", load().c_str());
  std::vector<Command> windows = {{"/bin/true", {"/bin/true"}, {}}};
  for (const char* exe : {KAVRO4_EXE, LUMET9_EXE})
    windows.push_back({fs::path(exe).filename().string() + " --screenshot", {exe, "--screenshot", png.string()}, {}});
  runRounds(windows, repeats);
  std::printf("\nStart-up of the windows, offscreen, to the first rendered picture (medians of %d)\n", repeats);
  printTable(windows, median(windows[0].times));

  // The batch modes: no window library is loaded.
  fs::path dir = fs::temp_directory_path() / ("lyrd_startup_" + std::to_string(::getpid()));
  fs::create_directories(dir / "LYRD" / "Working");
  for (const char* t : {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"})
    fs::copy_file(fs::path(LYRD_DATA_DIR) / t, dir / t, fs::copy_options::overwrite_existing);
  fs::copy_file(SMALL_CIF, dir / "LYRD" / "Working" / "small.cif", fs::copy_options::overwrite_existing);
  if (::chdir(dir.c_str()) != 0) {
    std::perror(dir.c_str());
    return 1;
  }
  std::vector<Command> batches = {
      {"/bin/true", {"/bin/true"}, {}},
      {"kavro4 --batch --help", {KAVRO4_EXE, "--batch", "--help"}, {}},
      {"lumet9 --batch --help", {LUMET9_EXE, "--batch", "--help"}, {}},
      {"lumet9 --batch --jobs 1 small.cif", {LUMET9_EXE, "--batch", "--data", "LYRD", "--jobs", "1", "small.cif"}, {}},
      {"lumet9 --batch small.cif", {LUMET9_EXE, "--batch", "--data", "LYRD", "small.cif"}, {}},
  };
  if (!peer.empty())
    batches.push_back({"peer lumet9 --batch small.cif", {peer, "--batch", "--data", "LYRD", "small.cif"}, {}});
  runRounds(batches, repeats);
  const double bare = median(batches[0].times);
  std::printf("\nStart-up of the batch modes, whole processes (medians of %d)\n", repeats);
  printTable(batches, bare);
  if (!peer.empty() && !batches[4].failed && !batches.back().failed)
    std::printf("this build / peer (%s): %.2f\n", peer.c_str(), median(batches[4].times) / median(batches.back().times));
  std::printf("(small.cif: %s)\n", fs::path(SMALL_CIF).filename().c_str());
  std::printf("load after: %s\n", load().c_str());
  std::error_code gone;
  fs::remove_all(dir, gone);
  std::error_code ec;
  fs::remove(png, ec);
  return 0;
}
