// Times whole checker runs (read, checks, unit cell, surroundings, distances,
// report) on real structures and on a synthetic cell that fills the atom
// list, side by side with cod-tools' cif_fillcell and cif_distances on the
// same files in the same run, and prints the ratios.
//
//   check_benchmark [CIF-FOLDER] [REPEATS]
//     CIF-FOLDER  real CIFs (default: the published structures of tools/sample-db/cif)
//     REPEATS     runs of each program per file, the best one counts (default 3)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "checker/lumet_program.h"
#include "checker/lumet_window.h"
#include "frontends/script/session_runner.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Wall time of one external command, its output thrown away; negative when
// it could not be run.
double timeCommand(const std::vector<std::string>& args) {
  auto t0 = Clock::now();
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    std::FILE* nullErr = std::freopen("/dev/null", "w", stderr);
    (void)null;
    (void)nullErr;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
  return seconds(t0, Clock::now());
}

// A P1 cell holding `atoms` carbon atoms at random places at least 1.3 A apart.
void writeSyntheticCif(const fs::path& path, int atoms) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(0, 1);
  const double a = 24.0;
  std::vector<std::array<double, 3>> placed;
  std::ofstream out(path, std::ios::binary);
  out << "data_synthetic\r\n_chemical_formula_moiety 'C'\r\n_cell_length_a " << a << "\r\n_cell_length_b " << a
      << "\r\n_cell_length_c " << a << "\r\n_cell_angle_alpha 90\r\n_cell_angle_beta 90\r\n_cell_angle_gamma 90\r\n"
      << "_cell_formula_units_Z " << atoms << "\r\n_symmetry_space_group_name_H-M P1\r\n"
      << "_symmetry_Int_Tables_number 1\r\n_symmetry_equiv_pos_as_xyz x,y,z\r\n"
      << "loop_\r\n_atom_site_label\r\n_atom_site_fract_x\r\n_atom_site_fract_y\r\n_atom_site_fract_z\r\n";
  char line[128];
  while (static_cast<int>(placed.size()) < atoms) {
    std::array<double, 3> p{u(rng), u(rng), u(rng)};
    bool ok = true;
    for (const auto& q : placed) {
      double d2 = 0;
      for (int r = 0; r < 3; ++r) {
        double d = p[static_cast<std::size_t>(r)] - q[static_cast<std::size_t>(r)];
        d -= std::round(d);
        d2 += d * d * a * a;
      }
      if (d2 < 1.3 * 1.3) {
        ok = false;
        break;
      }
    }
    if (!ok) continue;
    placed.push_back(p);
    std::snprintf(line, sizeof line, "C%d %.5f %.5f %.5f\r\n", static_cast<int>(placed.size()), p[0], p[1], p[2]);
    out << line;
  }
  out << "\r\n";
}

struct CheckResult {
  double seconds = 0;
  int cellAtoms = 0, allAtoms = 0;
};

// One whole run of the checker on `name` in the working folder, surroundings
// built whatever the cell's size.
CheckResult checkOnce(const std::string& name) {
  std::ostringstream transcript;
  lyrd::ScriptPlatform platform(transcript);
  platform.queueAnswer(std::string("D:\\LYRD"));
  platform.queueAnswer(std::string("Y"));
  platform.answerWithDefaults(true);
  lyrd::LumetProgram program(platform);
  program.form().open();
  program.form().click(lyrd::lumet::kStartButton);
  auto t0 = Clock::now();
  program.form().itemClick(lyrd::lumet::kFileList, name);
  CheckResult r;
  r.seconds = seconds(t0, Clock::now());
  r.cellAtoms = program.model().noAtomCell;
  r.allAtoms = program.model().noAtom;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path samples = argc > 1 ? fs::path(argv[1]) : fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif";
  int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  samples = fs::absolute(samples);
  if (!fs::is_directory(samples)) {
    std::fprintf(stderr, "check_benchmark: no folder %s\n", samples.c_str());
    return 2;
  }

  fs::path dir = fs::temp_directory_path() / ("lyrd_check_benchmark_" + std::to_string(::getpid()));
  fs::create_directories(dir / "LYRD" / "Working");
  for (const char* t : {"ATMDAT2.txt", "SPGR.txt"}) fs::copy_file(fs::path(LYRD_DATA_DIR) / t, dir / t);
  fs::path previous = fs::current_path();
  fs::current_path(dir);
  ::setenv("LYRD_DRIVE_D", dir.c_str(), 1);
  fs::path working = dir / "LYRD" / "Working";

  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(samples, ec))
    if (e.path().extension() == ".cif") {
      fs::copy_file(e.path(), working / e.path().filename());
      names.push_back(e.path().filename().string());
    }
  writeSyntheticCif(working / "synthetic-1999.cif", 1999);
  writeSyntheticCif(working / "synthetic-300.cif", 300);

  // The largest real structures by the size of the atom list.
  struct Row {
    std::string name;
    CheckResult check;
  };
  std::vector<Row> rows;
  for (const std::string& n : names) rows.push_back({n, checkOnce(n)});
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.check.allAtoms > b.check.allAtoms; });
  if (rows.size() > 5) rows.resize(5);
  rows.push_back({"synthetic-300.cif", {}});
  rows.push_back({"synthetic-1999.cif", {}});

  std::printf("Whole checker run against cod-tools on the same file (best of %d; wall seconds)\n", repeats);
  std::printf("%-34s %6s %6s %9s %11s %7s %13s %7s\n", "file", "cell", "atoms", "checker", "cif_fillcell", "ratio",
              "cif_distances", "ratio");
  for (Row& row : rows) {
    double best = 1e30, fill = 1e30, dist = 1e30;
    for (int k = 0; k < repeats; ++k) {
      CheckResult r = checkOnce(row.name);
      if (r.seconds < best) {
        best = r.seconds;
        row.check = r;
      }
      std::string path = (working / row.name).string();
      double f = timeCommand({"cif_fillcell", "--merge-special-positions", path});
      double d = timeCommand({"cif_distances", path});
      if (f >= 0) fill = std::min(fill, f);
      if (d >= 0) dist = std::min(dist, d);
    }
    auto ratio = [best](double other) { return other < 1e29 && best > 0 ? other / best : 0.0; };
    std::printf("%-34s %6d %6d %9.4f %11.3f %6.1fx %13.3f %6.1fx\n", row.name.c_str(), row.check.cellAtoms,
                row.check.allAtoms, best, fill < 1e29 ? fill : -1.0, ratio(fill), dist < 1e29 ? dist : -1.0,
                ratio(dist));
  }
  std::printf("ratio: the tool's time over the checker's (above 1: the checker is faster)\n");

  fs::current_path(previous);
  fs::remove_all(dir, ec);
  return 0;
}
