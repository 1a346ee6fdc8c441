// The benchmarks' clock and their runs of a program as a child process: the
// wall time, the way it ended and its peak memory.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace lyrd::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct ChildRun {
  bool exited = false;  // ended by exit (false too when no process could be made)
  int exitCode = -1;    // 127: the program could not be run; 126: its output could not be opened
  double seconds = 0;
  long peakKiB = 0;
};

// Runs args[0] (looked up on PATH when it holds no slash) with `args`, its
// standard output to `outPath`, its errors thrown away.
inline ChildRun runChild(const std::vector<std::string>& args, const char* outPath = "/dev/null") {
  ChildRun r;
  std::fflush(stdout);  // nothing buffered here is written twice by the child
  auto t0 = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    if (!std::freopen(outPath, "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  r.seconds = seconds(t0, Clock::now());
  r.exited = WIFEXITED(status);
  if (r.exited) r.exitCode = WEXITSTATUS(status);
  r.peakKiB = usage.ru_maxrss;
  return r;
}

// The median of the times that ran, those below zero (runs that failed)
// left out; -1 when none ran.
inline double median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double t) { return t < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline std::string loadNow() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace lyrd::bench
