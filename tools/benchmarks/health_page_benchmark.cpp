// health_page_benchmark [ENTRIES [REPEATS]]: the health page of a database of
// ENTRIES checked entries (default 100,000, made up with findings of every
// kind), written as lumet9 --batch --html writes it, then opened in headless
// chromium (--dump-dom, which returns once the page's scripts have drawn
// every plot and the table) beside chromium on an empty page in the same run.
// Prints the page's size, the time to build and write it, and the medians
// of both openings.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "frontends/batch/health_page.h"

namespace fs = std::filesystem;
using namespace lyrd;
using namespace lyrd::checker;

namespace {

// Each field comes from i by remainders with different periods, so a given ENTRIES makes the same
// entries in every run and the kinds of finding overlap in varied ways.
HealthEntry madeUp(long i) {
  static const char* const kPairs[] = {"C-C", "C-H", "C-N", "H-O", "O-Si", "Al-O", "Fe-O", "Cl-H"};
  static const char* const kGroups[] = {"P21/c", "P-1", "C2/c", "Pnma", "Fd-3m", "R-3m"};
  static const int kNumbers[] = {14, 2, 15, 62, 227, 166};
  HealthEntry e;
  char name[16];
  // Six digits at most, so the name fits the buffer; names repeat from entry 1,000,000 on, which
  // is BM000000 again.
  std::snprintf(name, sizeof name, "BM%06ld", i % 1000000);
  e.name = name;
  e.formula = "C" + std::to_string(i % 40 + 1) + "-H" + std::to_string(i % 17 + 2) + "-O2";
  // kGroups and kNumbers are read with the same index and must stay in step: i = 3 gives Pnma with
  // 62.
  e.spaceGroup = kGroups[i % 6];
  e.spaceGroupNumber = kNumbers[i % 6];
  e.read = i % 97 != 0;
  e.cellAtoms = static_cast<int>(i % 900 + 4);
  e.seconds = 0.001 + static_cast<double>(i % 300) * 1e-5;
  // Runs from -2.00 to 1.99 and is set for every entry, which the dereference further down relies
  // on. For i = 10, 370 - 200 = 170 gives 1.70, a volume mismatch.
  e.volumeDeviation = static_cast<double>((i * 37) % 400 - 200) / 100;
  // Two entries in three keep this unset, so the page also meets missing values.
  if (i % 3 == 0) e.densityDeviation = static_cast<double>((i * 11) % 900 - 450) / 100;
  e.z = {{static_cast<double>(i % 5 == 0 ? 0 : 4), static_cast<double>(4 + i % 3)}};
  if (i % 13 == 0) {
    e.shortBondPairs = {kPairs[i % 8]};
    e.findings.push_back("short bonds");
  }
  if (i % 4 == 0) {
    // The two picks can coincide: i = 4 gives C-H twice, i = 12 gives H-O and O-Si.
    e.unexplainedPairs = {kPairs[(i / 4) % 8], kPairs[(i / 3) % 8]};
    e.findings.push_back("unexplained warnings");
  }
  if (std::abs(*e.volumeDeviation) > 1) e.findings.push_back("volume mismatch");
  return e;
}

// The upper middle value for an even count, and 0 for no runs. Failed openings stay in as -1 and
// sort first: -1, 2.0, 2.1 gives 2.0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long entries = argc > 1 ? std::atol(argv[1]) : 100000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string script, error;
  if (!readChartScript(script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("health_page_benchmark_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path page = dir / "page.html", empty = dir / "empty.html";

  // The time covers making up the entries as well as adding them and writing the page.
  auto t0 = bench::Clock::now();
  HealthPage health;
  for (long i = 0; i < entries; ++i) health.add(madeUp(i));
  HealthPageSettings settings{"Database check", "benchmark", "", {{"entries", std::to_string(entries)}}};
  if (!writeHealthPage(page.string(), health, settings, script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const double built = bench::seconds(t0, bench::Clock::now());
  // The temporary stream closes at the end of this statement, so the file is complete before
  // chromium opens it.
  std::ofstream(empty) << "<!DOCTYPE html><html><body></body></html>\n";

  const char* chromium = "/usr/bin/chromium";
  if (!fs::exists(chromium)) {
    std::fprintf(stderr, "chromium is not installed (Debian package chromium)\n");
    return 1;
  }
  // Gives the wall time of one opening, or -1 when chromium fails or the page's DOM lacks the
  // ready mark. The empty page has no such mark and is judged by the exit alone.
  auto open = [&](const fs::path& file) {
    // The profile lives in the scratch directory and is shared by all openings, so only the first
    // one has to create it.
    std::vector<std::string> args = {chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--user-data-dir=" + (dir / "profile").string()};
    // Chromium refuses to start as root with its sandbox on.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back("--dump-dom");
    args.push_back("file://" + file.string());
    const fs::path dom = dir / "dom.html";
    bench::ChildRun r = bench::runChild(args, dom.c_str());
    std::ifstream in(dom);
    std::stringstream s;
    s << in.rdbuf();
    const bool drawn = file != page || s.str().find("data-ready=\"yes\"") != std::string::npos;
    return drawn && r.exited && r.exitCode == 0 ? r.seconds : -1.0;
  };
  std::vector<double> full, bare;
  // The two openings alternate, so a drift in the machine's load falls on both medians. The empty
  // page goes first and bears the cost of the new profile.
  for (int k = 0; k < repeats; ++k) {
    bare.push_back(open(empty));
    full.push_back(open(page));
  }
  double load[3] = {0, 0, 0};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    // A first figure of -1 marks a load that could not be parsed; zeros remain when the file
    // cannot be opened.
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  std::printf("entries %ld, page %.1f MB, built and written in %.2f s\n", entries,
              static_cast<double>(fs::file_size(page)) / 1e6, built);
  std::printf("chromium --dump-dom, median of %d: the page %.2f s (drawn; -1 when not), an empty page %.2f s,"
              " the page's own cost %.2f s\n",
              repeats, median(full), median(bare), median(full) - median(bare));
  std::printf("load average %.1f %.1f %.1f\n", load[0], load[1], load[2]);
  fs::remove_all(dir);
  return 0;
}
