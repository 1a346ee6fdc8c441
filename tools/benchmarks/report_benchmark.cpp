// Times the writing of maximum-mode reports, the longest the checker writes
// (every atom of the cell and its surroundings: coordinates, neighbour blocks).
//
//   report_benchmark [ENTRIES [REPEATS [PEER-LUMET9]]]
//     default 2000 entries and 5 repeats.
//
// First the number texts in this process, nanoseconds a number (best of
// REPEATS passes): the returning form, the appending form into one reused
// line, and the C library's "%.7g" beside them, over the values the listings
// write (atom numbers, coordinates rounded to 4 and 3 decimals, distances).
// Then whole processes, one job each: lumet9 --batch --mode maximum over the
// sample CIFs, and lumet9 --batch --database --reports --mode maximum over
// ENTRIES entries of the benchmark database; with PEER-LUMET9 (another build)
// the peer and this build run in turn, REPEATS times, and the medians and
// their ratio are printed. Every figure comes with the machine's load.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"
#include "sample_database.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace fs = std::filesystem;

using lyrd::bench::loadNow;
using lyrd::bench::median;

namespace {



// Nanoseconds a value of `values` for `write`, best of `passes`.
template <class Write>
double nanosecondsEach(const std::vector<float>& values, int passes, Write write) {
  double best = 1e30;
  for (int p = 0; p < passes; ++p) {
    const auto t0 = lyrd::bench::Clock::now();
    for (float v : values) write(v);
    best = std::min(best, lyrd::bench::seconds(t0, lyrd::bench::Clock::now()) * 1e9 / static_cast<double>(values.size()));
  }
  return best;
}

void numberTexts(int passes) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> fract(-0.5, 1.5), orth(-30.0, 30.0), dist(0.8, 5.0);
  struct Kind {
    const char* name;
    std::vector<float> values;
  } kinds[] = {{"atom numbers 1-2404", {}}, {"fractions, 4 decimals", {}}, {"orthogonal, 3 decimals", {}},
               {"distances (fixed, 3 decimals)", {}}};
  for (int round = 0; round < 100; ++round)
    for (int i = 1; i <= 2404; ++i) {
      kinds[0].values.push_back(static_cast<float>(i));
      kinds[1].values.push_back(static_cast<float>(lyrd::roundDecimals(fract(random), 4)));
      kinds[2].values.push_back(static_cast<float>(lyrd::roundDecimals(orth(random), 3)));
      kinds[3].values.push_back(static_cast<float>(dist(random)));
    }
  std::printf("number texts, ns a number (best of %d passes over %zu values; load %s)\n", passes,
              kinds[0].values.size(), loadNow().c_str());
  std::printf("  %-32s %10s %10s %10s\n", "values", "returning", "appending", "printf");
  std::size_t sink = 0;
  std::string line;
  for (std::size_t k = 0; k < 4; ++k) {
    const bool fixed = k == 3;
    const double returning = nanosecondsEach(kinds[k].values, passes, [&](float v) {
      sink += fixed ? lyrd::fixedDecimalsText(v, 3).size() : lyrd::reportNumberText(v).size();
    });
    int inLine = 0;
    const double appending = nanosecondsEach(kinds[k].values, passes, [&](float v) {
      if (++inLine == 12) {  // a row of the listing
        sink += line.size();
        line.clear();
        inLine = 0;
      }
      if (fixed)
        lyrd::appendFixedDecimalsText(line, v, 3);
      else
        lyrd::appendReportNumberText(line, v);
    });
    char buf[64];
    const double library = nanosecondsEach(kinds[k].values, passes, [&](float v) {
      sink += static_cast<std::size_t>(std::snprintf(buf, sizeof buf, fixed ? "%.3f" : "%.7g", static_cast<double>(v)));
    });
    std::printf("  %-32s %10.1f %10.1f %10.1f\n", kinds[k].name, returning, appending, library);
  }
  if (sink == 42) std::printf(" \n");  // keeps the loops from being dropped
}

struct Timed {
  std::vector<double> seconds;
  std::vector<std::string> loads;
  long peakKiB = 0;
  bool failed = false;
};

void runOnce(const std::string& exe, const std::vector<std::string>& rest, const fs::path& out, Timed& t) {
  std::vector<std::string> args = {exe};
  args.insert(args.end(), rest.begin(), rest.end());
  t.loads.push_back(loadNow());
  lyrd::bench::ChildRun c = lyrd::bench::runChild(args, out.c_str());
  if (!c.exited || c.exitCode > 1) {
    t.failed = true;
    return;
  }
  t.seconds.push_back(c.seconds);
  t.peakKiB = std::max(t.peakKiB, c.peakKiB);
}

void wholeRuns(const char* what, const fs::path& folder, const std::vector<std::string>& rest, const std::string& peer,
               int repeats) {
  fs::current_path(folder);
  Timed mine, theirs;
  for (int r = 0; r < repeats; ++r) {
    if (!peer.empty()) runOnce(peer, rest, folder / "peer-out.txt", theirs);
    runOnce(LUMET9_EXE, rest, folder / "out.txt", mine);
  }
  auto show = [&](const char* who, const Timed& t) {
    if (t.failed) {
      std::printf("  %-6s %-44s failed\n", who, what);
      return;
    }
    std::printf("  %-6s %-44s median %7.3f s (min %.3f, max %.3f) peak %.1f MB  load %s .. %s\n", who, what,
                median(t.seconds), *std::min_element(t.seconds.begin(), t.seconds.end()),
                *std::max_element(t.seconds.begin(), t.seconds.end()), static_cast<double>(t.peakKiB) / 1024.0,
                t.loads.front().c_str(), t.loads.back().c_str());
  };
  if (!peer.empty()) show("peer", theirs);
  show("this", mine);
  if (!peer.empty() && !mine.failed && !theirs.failed)
    std::printf("  %-6s %-44s %.2fx the peer's time\n", "", what, median(mine.seconds) / median(theirs.seconds));
}

}  // namespace

int main(int argc, char** argv) {
  const long entries = argc > 1 ? std::atol(argv[1]) : 2000;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string peer = argc > 3 ? argv[3] : "";
  numberTexts(repeats);

  const fs::path data = LYRD_DATA_DIR;
  const fs::path cifs = fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif";
  const fs::path dir = fs::temp_directory_path() / ("lyrd_reportbench_" + std::to_string(::getpid()));
  for (const char* sub : {"cif", "db"}) {
    fs::create_directories(dir / sub);
    for (const char* t : {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"}) fs::copy_file(data / t, dir / sub / t);
  }
  std::vector<std::string> cifArgs = {"--batch", "--mode", "maximum", "--jobs", "1"};
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cifs))
    if (e.path().extension() == ".cif") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    fs::copy_file(cifs / n, dir / "cif" / n);
    cifArgs.push_back(n);
  }
  fs::create_directories(dir / "db" / "LYRD" / "Working");
  std::size_t sampleEntries = 0;
  lyrd::bench::writeLargeDatabase(dir / "db" / "LYRD", data / "LYRD", entries, sampleEntries);

  std::printf("whole processes, one job, %d runs each%s\n", repeats,
              peer.empty() ? "" : " (the peer and this build in turn)");
  wholeRuns(("--batch --mode maximum, " + std::to_string(names.size()) + " sample CIFs").c_str(), dir / "cif", cifArgs,
            peer, repeats);
  wholeRuns(("--database --reports --mode maximum, " + std::to_string(entries) + " entries").c_str(), dir / "db",
            {"--batch", "--data", "LYRD", "--database", "--reports", "--mode", "maximum", "--jobs", "1"}, peer, repeats);
  std::printf("load after: %s\n", loadNow().c_str());
  std::error_code ec;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir, ec);
  return 0;
}
