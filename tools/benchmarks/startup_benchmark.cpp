// Times the start-up of both windows as a user's launch does it: the program
// started as a process, its start-up run (tables read, prompts answered with
// their defaults) and its window rendered once, on Qt's offscreen platform.
// Printed beside the start of a bare process of the same machine (/bin/true)
// as a ratio; so are the starts that load no window library: --batch --help
// of both programs, and a lumet9 --batch on one small CIF.
//
//   startup_benchmark [REPEATS]   (default 5; the best run counts)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"

namespace fs = std::filesystem;

namespace {

// Wall time of one run, its output thrown away; negative unless it ended well.
double run(const std::vector<std::string>& args) {
  lyrd::bench::ChildRun r = lyrd::bench::runChild(args);
  return r.exited && r.exitCode == 0 ? r.seconds : -1;
}

double best(const std::vector<std::string>& args, int repeats) {
  double b = 1e30;
  for (int k = 0; k < repeats; ++k) {
    double t = run(args);
    if (t < 0) return -1;
    b = std::min(b, t);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("LYRD_DRIVE_D", LYRD_DATA_DIR, 1);
  if (::chdir(LYRD_DATA_DIR) != 0) {
    std::perror(LYRD_DATA_DIR);
    return 1;
  }
  fs::path png = fs::temp_directory_path() / ("lyrd_startup_" + std::to_string(::getpid()) + ".png");
  double bare = best({"/bin/true"}, repeats);
  std::printf("Start-up of the windows, offscreen, to the first rendered picture (best of %d)\n", repeats);
  std::printf("%-8s %9s %12s\n", "program", "seconds", "x /bin/true");
  for (const char* exe : {KAVRO4_EXE, LUMET9_EXE}) {
    double t = best({exe, "--screenshot", png.string()}, repeats);
    std::printf("%-8s %9.3f %11.0fx\n", fs::path(exe).filename().c_str(), t, bare > 0 && t > 0 ? t / bare : 0.0);
  }
  std::printf("/bin/true %8.4f\n", bare);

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
  std::printf("\nStart-up of the batch modes (best of %d)\n", repeats);
  std::printf("%-34s %9s %12s\n", "command", "seconds", "x /bin/true");
  struct Batch {
    const char* what;
    std::vector<std::string> args;
  };
  const Batch batches[] = {
      {"kavro4 --batch --help", {KAVRO4_EXE, "--batch", "--help"}},
      {"lumet9 --batch --help", {LUMET9_EXE, "--batch", "--help"}},
      {"lumet9 --batch --jobs 1 small.cif", {LUMET9_EXE, "--batch", "--data", "LYRD", "--jobs", "1", "small.cif"}},
      {"lumet9 --batch small.cif", {LUMET9_EXE, "--batch", "--data", "LYRD", "small.cif"}},
  };
  for (const Batch& b : batches) {
    double t = best(b.args, repeats);
    std::printf("%-34s %9.4f %11.1fx\n", b.what, t, bare > 0 && t > 0 ? t / bare : 0.0);
  }
  std::printf("(small.cif: %s)\n", fs::path(SMALL_CIF).filename().c_str());
  std::error_code gone;
  fs::remove_all(dir, gone);
  std::error_code ec;
  fs::remove(png, ec);
  return 0;
}
