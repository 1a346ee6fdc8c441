// Times GO over a large database made by replicating the sample entries under
// fresh accession numbers, side by side with grep -c over the same files in
// the same run, and reports for each kind of question the seconds (best of
// three), the share of grep's speed and the peak memory of the process that
// ran it.
//
//   search_benchmark [ENTRIES [THREADS [QUESTION]]]
//     default 100000 entries; THREADS 0 times the plain one-thread search;
//     QUESTION runs that question only (for profiling)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/script/session_runner.h"
#include "query/kavro_program.h"
#include "query/search/database_scan.h"
#include "query/search/duplicates.h"
#include "sample_database.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

long peakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double runGo(const std::string& questions, const lyrd::query::SearchSettings& search, std::string& found) {
  std::string script = "answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\n" + questions + "click Command2\ndump Text2\n";
  // The transcript is dropped: only the scan and the files it writes are timed.
  std::ostream out(nullptr);
  lyrd::ScriptSession session;
  auto t0 = Clock::now();
  lyrd::ScriptResult r = lyrd::runSessionScript(
      script, [&search](lyrd::Platform& p) { return std::make_unique<lyrd::query::KavroProgram>(p, search); }, out,
      &session);
  auto t1 = Clock::now();
  if (r.exitStatus != 0) std::cerr << "session stopped: " << r.error << "\n";
  auto* program = dynamic_cast<lyrd::query::KavroProgram*>(session.program.get());
  found = program ? std::to_string(program->entriesWritten()) : "?";
  return seconds(t0, t1);
}

double runGrep(const fs::path& a, const fs::path& b, std::string& count) {
  std::string cmd = "grep -c E0110 '" + a.string() + "' '" + b.string() + "' > grep.out";
  auto t0 = Clock::now();
  int rc = std::system(cmd.c_str());
  auto t1 = Clock::now();
  std::ifstream in("grep.out");
  std::string l;
  count.clear();
  while (std::getline(in, l)) count += (count.empty() ? "" : "+") + l.substr(l.rfind(':') + 1);
  if (rc != 0 && count.empty()) count = "failed";
  return seconds(t0, t1);
}

}  // namespace

int main(int argc, char** argv) {
  long total = argc > 1 ? std::atol(argv[1]) : 100000;
  lyrd::query::SearchSettings search;
  if (argc > 2) search.threads = std::max(std::atoi(argv[2]), 0);
  fs::path data = LYRD_DATA_DIR;
  fs::path dir = fs::temp_directory_path() / ("lyrd_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir / "LYRD" / "Working");
  for (const char* t : {"hmskr.txt", "Code-N.txt", "SPGR.txt"}) fs::copy_file(data / t, dir / t);
  fs::current_path(dir);
  ::setenv("LYRD_DRIVE_D", dir.c_str(), 1);

  std::size_t sampleEntries = 0;
  std::uintmax_t bytes = lyrd::bench::writeLargeDatabase(dir / "LYRD", data / "LYRD", total, sampleEntries);
  if (sampleEntries == 0) {
    std::cerr << "no sample entries in " << (data / "LYRD") << "\n";
    return 1;
  }
  double mb = static_cast<double>(bytes) / 1e6;
  std::printf("database: %ld entries, %.1f MB (from %zu sample entries)\n", total, mb, sampleEntries);

  struct Question {
    const char* name;
    std::string script;
  };
  const std::vector<Question> questions = {
      {"no match", "click Command5\nanswer nosuchname\n"},
      {"no formula", "click Command6\nanswer Xe-F6\n"},
      {"no group", "click Command7\nanswer P6/mcc\n"},
      {"name", "click Command5\nanswer quartz\n"},
      {"formula", "click Command6\nanswer Si-O2\n"},
      {"space group", "click Command7\nanswer P21/c, Fd-3m C, R-3c H\n"},
      {"groups", "click Command7\nanswer P21/c, Fd3m, R3 H\n"},
      {"many groups", "click Command7\nanswer P21/c, Fd3m, R3 H, P-1, C2/c, Pnma\n"},
      {"combined", "click Command5\nanswer spinel\nclick Command6\nanswer Al2-Ni-O4\nclick Command7\nanswer Fd-3m C\n"},
      // A group by its number, which finds the two entries that "cell" finds.
      {"group 14", "click Command7\nanswer 14\n"},
      // Cell questions (the cell, then the default tolerance, then the
      // button): one that finds nothing, and one that finds the two sample
      // entries of "group 14" in every copy.
      {"no cell", "answer 3.1 4.1 5.9 90 90 90\nanswer\nclick Command8\n"},
      {"cell", "answer 16.88 5.7798 6.341 82.4 90 90\nanswer\nclick Command8\n"},
      {"cell+group", "answer 16.88 5.7798 6.341 82.4 90 90\nanswer\nclick Command8\nanswer 14\nclick Command7\n"},
  };
  std::string grepCount;
  double grepTime = 1e30;
  for (int i = 0; i < 3; ++i)
    grepTime = std::min(grepTime, runGrep(dir / "LYRD" / "ORSA.txt", dir / "LYRD" / "ORSB.txt", grepCount));
  std::printf("grep -c E0110: %.3f s, %.1f MB/s, count %s\n", grepTime, mb / grepTime, grepCount.c_str());
  std::printf("search threads: %d\n", search.threads);
  std::printf("%-12s %10s %10s %10s %12s %10s\n", "question", "seconds", "x grep", "MB/s", "peak KiB", "found");
  for (const Question& q : questions) {
    if (argc > 3 && q.name != std::string(argv[3])) continue;
    // The answer must come before the click that prompts: reorder "click X /
    // answer Y" (a script that starts with its answers is in order already).
    std::string s;
    std::istringstream in(q.script);
    std::string l1, l2;
    if (q.script.rfind("answer", 0) == 0) s = q.script;
    else
      while (std::getline(in, l1) && std::getline(in, l2)) s += l2 + "\n" + l1 + "\n";
    // Each question runs in a process of its own, so that its peak memory
    // is its own (the window's lists keep what every session added).
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      double best = 1e30;
      std::string found;
      for (int i = 0; i < 3; ++i) {
        // Each run writes into an empty working folder, as a first search
        // does: rewriting existing files makes the file system flush each one
        // as it is closed, which would time the disk rather than the search.
        fs::remove_all(dir / "LYRD" / "Working");
        fs::create_directories(dir / "LYRD" / "Working");
        best = std::min(best, runGo(s, search, found));
      }
      char line[128];
      int n = std::snprintf(line, sizeof line, "%.6f %ld %s", best, peakRssKiB(), found.c_str());
      if (::write(fds[1], line, static_cast<std::size_t>(n)) != n) std::_Exit(1);
      std::_Exit(0);
    }
    ::close(fds[1]);
    char line[128] = {};
    ssize_t got = ::read(fds[0], line, sizeof line - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    double t = 0;
    long peak = 0;
    char found[64] = "?";
    if (got <= 0 || std::sscanf(line, "%lf %ld %63s", &t, &peak, found) < 2) {
      std::printf("%-12s failed\n", q.name);
      continue;
    }
    std::printf("%-12s %10.3f %10.2f %10.1f %12ld %10s\n", q.name, t, grepTime / t, mb / t, peak, found);
  }
  // The entries that are probably the same structure (kavro4 --batch
  // --duplicates): reading both files, then sorting and comparing.
  if (argc <= 3 || std::string(argv[3]) == "duplicates") {
    auto t0 = Clock::now();
    std::vector<lyrd::query::DuplicateEntry> entries;
    long unread = 0;
    std::string error;
    if (!lyrd::query::readDuplicateEntries((dir / "LYRD").string(), entries, unread, error))
      std::cerr << error << "\n";
    auto t1 = Clock::now();
    const auto groups = lyrd::query::findDuplicates(entries, lyrd::query::CellTolerance{});
    auto t2 = Clock::now();
    std::printf("duplicates   %10.3f s (reading %.3f s, comparing %.3f s), %zu groups of %zu entries\n",
                seconds(t0, t2), seconds(t0, t1), seconds(t1, t2), groups.size(), entries.size());
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
