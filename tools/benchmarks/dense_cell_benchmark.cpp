// Times whole checker runs on cells far denser than any crystal, where every
// atom has thousands of atoms within the search range and its row keeps the
// nearest 600: a 5 A cell of F m -3 m holding nearly 2,000 atoms (its
// surroundings fill the atom list), and a P1 cell of 4 x 0.89 x 0.89 A
// holding 36 atoms (some 30,000 atoms with the surroundings). lumet9 --batch
// --mode none on each file, whole processes, the median of the runs; with
// PEER-LUMET9 (another build) both side by side, alternating, and the ratio.
//
//   dense_cell_benchmark [REPEATS [PEER-LUMET9]]   (default 3 runs)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_run.h"

namespace fs = std::filesystem;

using lyrd::bench::loadNow;
using lyrd::bench::median;

namespace {



void head(std::ofstream& out, const char* name, double a, double b, double c, const char* group) {
  out << "data_" << name << "\r\n_cell_length_a " << a << "\r\n_cell_length_b " << b << "\r\n_cell_length_c " << c
      << "\r\n_cell_angle_alpha 90\r\n_cell_angle_beta 90\r\n_cell_angle_gamma 90\r\n"
      << "_symmetry_space_group_name_H-M '" << group << "'\r\n";
}

void atomLoop(std::ofstream& out) {
  out << "loop_\r\n_atom_site_label\r\n_atom_site_fract_x\r\n_atom_site_fract_y\r\n_atom_site_fract_z\r\n";
}

// F m -3 m: the 48 operations of m-3m with the four centring translations.
void writeCubicCif(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  head(out, "dense_fm3m", 5, 5, 5, "F m -3 m");
  out << "loop_\r\n_symmetry_equiv_pos_as_xyz\r\n";
  const char* axes[6][3] = {{"x", "y", "z"}, {"y", "z", "x"}, {"z", "x", "y"},
                            {"y", "x", "z"}, {"x", "z", "y"}, {"z", "y", "x"}};
  const char* centres[4][3] = {{"", "", ""}, {"", "1/2+", "1/2+"}, {"1/2+", "", "1/2+"}, {"1/2+", "1/2+", ""}};
  for (const auto& t : centres)
    for (const auto& p : axes)
      for (int signs = 0; signs < 8; ++signs) {
        for (int r = 0; r < 3; ++r) {
          out << t[r] << ((signs >> r) & 1 ? "-" : "") << p[r] << (r < 2 ? "," : "\r\n");
        }
      }
  atomLoop(out);
  char line[96];
  // Ten general positions (192 images each) and a few special ones.
  for (int i = 0; i < 10; ++i) {
    std::snprintf(line, sizeof line, "C%d %.5f %.5f %.5f\r\n", i + 1, 0.013 + 0.031 * i, 0.107 + 0.017 * i,
                  0.29 + 0.013 * i);
    out << line;
  }
  out << "C11 0.21 0 0\r\nC12 0.37 0 0\r\nC13 0 0 0\r\nC14 0.25 0.25 0.25\r\n\r\n";
}

// P1, 36 atoms spread through a 4 x 0.89 x 0.89 A cell.
void writeThinCif(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  head(out, "dense_thin", 4, 0.89, 0.89, "P 1");
  out << "loop_\r\n_symmetry_equiv_pos_as_xyz\r\nx,y,z\r\n";
  atomLoop(out);
  char line[96];
  for (int i = 0; i < 36; ++i) {
    std::snprintf(line, sizeof line, "C%d %.5f %.5f %.5f\r\n", i + 1, (i + 0.5) / 36.0, (i * 7 % 36) / 36.0 + 0.01,
                  (i * 11 % 36) / 36.0 + 0.02);
    out << line;
  }
  out << "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string peer = argc > 2 ? argv[2] : "";
  const fs::path data = LYRD_DATA_DIR;
  const fs::path dir = fs::temp_directory_path() / ("lyrd_densebench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* t : {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"}) fs::copy_file(data / t, dir / t);
  writeCubicCif(dir / "dense_fm3m.cif");
  writeThinCif(dir / "dense_thin.cif");
  fs::current_path(dir);
  std::printf("lumet9 --batch --mode none, whole processes, median of %d\n", repeats);
  std::printf("%-16s %-6s %10s %10s  %s\n", "file", "build", "seconds", "peak MB", "load (1 5 15 min)");
  std::vector<std::string> builds = {LUMET9_EXE};
  if (!peer.empty()) builds.insert(builds.begin(), peer);
  for (const char* file : {"dense_fm3m.cif", "dense_thin.cif"}) {
    std::vector<std::vector<double>> times(builds.size());
    std::vector<long> peak(builds.size(), 0);
    const std::string load = loadNow();
    for (int r = 0; r < repeats; ++r)
      for (std::size_t b = 0; b < builds.size(); ++b) {
        lyrd::bench::ChildRun c = lyrd::bench::runChild({builds[b], "--batch", "--mode", "none", file});
        if (!c.exited || c.exitCode > 1) continue;
        times[b].push_back(c.seconds);
        peak[b] = std::max(peak[b], c.peakKiB);
      }
    for (std::size_t b = 0; b < builds.size(); ++b) {
      const double t = median(times[b]);
      if (t < 0) {
        std::printf("%-16s %-6s failed\n", file, b + 1 == builds.size() ? "this" : "peer");
        continue;
      }
      std::printf("%-16s %-6s %10.2f %10.1f  %s\n", file, b + 1 == builds.size() ? "this" : "peer", t,
                  static_cast<double>(peak[b]) / 1024.0, load.c_str());
    }
    if (builds.size() == 2 && !times[0].empty() && !times[1].empty())
      std::printf("%-16s the peer takes %.1fx the time of this build\n", file, median(times[0]) / median(times[1]));
  }
  std::error_code ec;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir, ec);
  return 0;
}
