// Times lumet9 --batch --database over a large database (the sample entries
// replicated, as search_benchmark builds it): every entry checked, no file
// written. Prints the seconds, entries per second and peak memory of the
// program for one job and for JOBS jobs, the speed-up, and the machine's load
// at each run (the load of a shared machine bounds what more jobs can gain).
//
//   database_benchmark [ENTRIES [JOBS [ENTRIES-FOR-ONE-JOB [PEER-LUMET9]]]]
//     default 100000 entries, JOBS the number of cores, and one job over
//     10000 entries of the same mix (a whole run on one core takes minutes).
//     With PEER-LUMET9 (another build, such as one without a new check) each
//     run is made with the peer first and then with this build, and the
//     share of time this build adds is printed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "sample_database.h"

namespace fs = std::filesystem;

using lyrd::bench::loadNow;

namespace {

struct Run {
  double seconds = -1;
  long peakKiB = 0;
  std::string load;
};


// Runs lumet9 with `args`, its output to `out`; the wall time and peak memory.
Run runChecker(const std::vector<std::string>& args, const fs::path& out) {
  Run r;
  r.load = loadNow();
  lyrd::bench::ChildRun c = lyrd::bench::runChild(args, out.c_str());
  if (!c.exited || c.exitCode > 1) return r;
  r.seconds = c.seconds;
  r.peakKiB = c.peakKiB;
  return r;
}

// The count on the summary line "entries checked".
long checkedIn(const fs::path& out) {
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("entries checked", 0) == 0) return std::atol(line.c_str() + 15);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  long total = argc > 1 ? std::atol(argv[1]) : 100000;
  unsigned cores = std::thread::hardware_concurrency();
  int jobs = argc > 2 ? std::atoi(argv[2]) : static_cast<int>(cores ? cores : 1);
  long single = argc > 3 ? std::atol(argv[3]) : std::min(total, 10000L);
  const std::string peer = argc > 4 ? argv[4] : "";
  fs::path data = LYRD_DATA_DIR;
  fs::path dir = fs::temp_directory_path() / ("lyrd_dbbench_" + std::to_string(::getpid()));
  for (const char* sub : {"whole", "part"}) {
    fs::create_directories(dir / sub / "LYRD" / "Working");
    for (const char* t : {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"}) fs::copy_file(data / t, dir / sub / t);
  }
  std::size_t sampleEntries = 0;
  std::uintmax_t bytes = lyrd::bench::writeLargeDatabase(dir / "whole" / "LYRD", data / "LYRD", total, sampleEntries);
  lyrd::bench::writeLargeDatabase(dir / "part" / "LYRD", data / "LYRD", single, sampleEntries);
  if (sampleEntries == 0) {
    std::fprintf(stderr, "no sample entries in %s\n", (data / "LYRD").c_str());
    return 1;
  }
  std::printf("database: %ld entries, %.1f MB (from %zu sample entries); %u cores\n", total,
              static_cast<double>(bytes) / 1e6, sampleEntries, cores);
  std::printf("%-44s %8s %9s %12s %10s  %s\n", "command", "entries", "seconds", "entries/s", "peak MB", "load (1 5 15 min)");

  struct Case {
    const char* sub;
    long entries;
    int jobs;
  };
  const Case cases[] = {{"part", single, 1}, {"whole", total, jobs}};
  double rate[2] = {0, 0};
  for (std::size_t k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    fs::current_path(dir / c.sub);
    double peerSeconds = -1;
    for (const std::string& exe : peer.empty() ? std::vector<std::string>{LUMET9_EXE} : std::vector<std::string>{peer, LUMET9_EXE}) {
      const bool isPeer = !peer.empty() && exe == peer;
      std::vector<std::string> args = {exe, "--batch", "--data", "LYRD", "--database", "--jobs", std::to_string(c.jobs)};
      Run r = runChecker(args, dir / c.sub / "out.txt");
      long checked = checkedIn(dir / c.sub / "out.txt");
      std::string what = std::string(isPeer ? "peer " : "") + "lumet9 --batch --database --jobs " + std::to_string(c.jobs);
      if (r.seconds < 0 || checked != c.entries) {
        std::printf("%-44s failed (checked %ld of %ld)\n", what.c_str(), checked, c.entries);
        continue;
      }
      std::printf("%-44s %8ld %9.2f %12.0f %10.1f  %s\n", what.c_str(), checked, r.seconds,
                  static_cast<double>(checked) / r.seconds, static_cast<double>(r.peakKiB) / 1024.0, r.load.c_str());
      if (isPeer) {
        peerSeconds = r.seconds;
        continue;
      }
      rate[k] = static_cast<double>(checked) / r.seconds;
      if (peerSeconds > 0)
        std::printf("%-44s %+.0f %% of the peer's time\n", "  this build adds", (r.seconds / peerSeconds - 1) * 100);
    }
  }
  if (rate[0] > 0 && rate[1] > 0)
    std::printf("speed-up with %d jobs: %.1fx (goal at least %.1fx); %ld entries in %.0f s at that rate (goal < 120 s)\n",
                jobs, rate[1] / rate[0], 0.7 * jobs, total, static_cast<double>(total) / rate[1]);
  std::printf("load after: %s (the machine is shared: a load near the core count leaves fewer cores to the jobs)\n",
              loadNow().c_str());
  std::error_code ec;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir, ec);
  return 0;
}
