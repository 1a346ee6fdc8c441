// Times whole checker runs (read, checks, unit cell, surroundings, distances,
// report) on real structures and on synthetic P1 cells, side by side with
// cod-tools' cif_fillcell and cif_distances on the same files in the same
// run: whole processes on both sides (lumet9 --batch on the one file, started,
// tables read and report written, against the Perl programs started on it),
// the median of the runs, and the ratios. Then the distance stage alone (the
// neighbours of every atom within the range) against gemmi's own neighbour
// search (NeighborSearch with ContactSearch), in this process on both sides,
// on the same file and range, every pair listed both ways: best of the runs.
//
//   check_benchmark [CIF-FOLDER] [REPEATS] [distance|full]
//     CIF-FOLDER  real CIFs (default: the published structures of tools/sample-db/cif)
//     REPEATS     runs of each program per file (default 3)
//     distance    the distance stage only
//     full        cif_distances on the 1,999-atom synthetic cell too (it alone
//                 takes about ten minutes; by default it is left out)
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

#include <gemmi/cif.hpp>
#include <gemmi/contact.hpp>
#include <gemmi/model.hpp>
#include <gemmi/neighbor.hpp>
#include <gemmi/smcif.hpp>

#include "checker/contacts/distance.h"
#include "checker/lumet_program.h"
#include "checker/lumet_window.h"
#include "frontends/script/session_runner.h"

#include "child_run.h"

namespace fs = std::filesystem;
using lyrd::bench::Clock;
using lyrd::bench::seconds;

using lyrd::bench::median;

namespace {

// Wall time of one external command, its output thrown away; negative when
// it could not be run.
double timeCommand(const std::vector<std::string>& args) {
  lyrd::bench::ChildRun r = lyrd::bench::runChild(args);
  if (!r.exited || r.exitCode == 127 || r.exitCode == 126) return -1;
  return r.seconds;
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

// The checker on the script platform, started in the working folder with the
// prompts' defaults, its file list showing.
struct StartedChecker {
  std::ostringstream transcript;
  lyrd::ScriptPlatform platform{transcript};
  lyrd::checker::LumetProgram program{platform};

  StartedChecker() {
    platform.queueAnswer(std::string("D:\\LYRD"));
    platform.queueAnswer(std::string("Y"));
    platform.answerWithDefaults(true);
    program.form().open();
    program.form().click(lyrd::checker::lumet::kStartButton);
  }
};

struct CheckResult {
  double seconds = 0;
  int cellAtoms = 0, allAtoms = 0;
};

// One whole run of the checker on `name` in the working folder, surroundings
// built whatever the cell's size.
CheckResult checkOnce(const std::string& name) {
  StartedChecker checker;
  auto t0 = Clock::now();
  checker.program.form().itemClick(lyrd::checker::lumet::kFileList, name);
  CheckResult r;
  r.seconds = seconds(t0, Clock::now());
  r.cellAtoms = checker.program.model().noAtomCell;
  r.allAtoms = checker.program.model().noAtom;
  return r;
}

// The checker's distance stage (DistCalc: every atom's neighbours within
// the range) on the model a whole run left: best seconds and rows found.
struct StageResult {
  double seconds = 1e30;
  long rows = 0;
};

StageResult checkerDistanceStage(const std::string& name, int repeats) {
  StartedChecker checker;
  lyrd::checker::LumetProgram& program = checker.program;
  program.form().itemClick(lyrd::checker::lumet::kFileList, name);
  lyrd::TextFiles files;
  lyrd::checker::ReportFile report(files);
  lyrd::EquivalentPositionTable positions;
  lyrd::checker::WindowCheckSink sink(program.form(), checker.platform);
  lyrd::checker::CheckRun run(program.model(), program.elements(), positions, sink, sink, report, lyrd::checker::OutputMode::NoOutput,
                     program.workingFolder());
  StageResult r;
  for (int k = 0; k < repeats; ++k) {
    auto t0 = Clock::now();
    lyrd::checker::DistCalc(run);
    r.seconds = std::min(r.seconds, seconds(t0, Clock::now()));
  }
  r.rows = 0;
  for (const auto& list : program.model().nb) r.rows += static_cast<long>(list.size());
  return r;
}

// gemmi on the same CIF: the sites of its small structure as one model (one
// residue a site), the cell's symmetry images from its space group, and every
// contact within `range` listed both ways, nothing ignored.
StageResult gemmiDistanceStage(const fs::path& path, double range, int repeats) {
  StageResult r;
  try {
    gemmi::cif::Document doc = gemmi::cif::read_file(path.string());
    gemmi::SmallStructure small = gemmi::make_small_structure_from_block(doc.sole_block());
    gemmi::Structure st;
    st.cell = small.cell;
    st.spacegroup_hm = small.spacegroup_hm;
    st.models.emplace_back("1");
    st.models[0].chains.emplace_back("A");
    gemmi::Chain& chain = st.models[0].chains[0];
    int serial = 0;
    for (const gemmi::SmallStructure::Site& site : small.sites) {
      gemmi::Residue res;
      res.name = "X";
      res.seqid = gemmi::SeqId(++serial, ' ');
      gemmi::Atom atom;
      atom.name = site.label;
      atom.element = site.element;
      atom.occ = static_cast<float>(site.occ);
      atom.pos = st.cell.orthogonalize(site.fract);
      res.atoms.push_back(atom);
      chain.residues.push_back(std::move(res));
    }
    st.setup_cell_images();
    for (int k = 0; k < repeats; ++k) {
      auto t0 = Clock::now();
      gemmi::NeighborSearch ns(st.models[0], st.cell, range);
      ns.populate();
      gemmi::ContactSearch cs(static_cast<float>(range));
      cs.ignore = gemmi::ContactSearch::Ignore::Nothing;
      cs.twice = true;
      cs.special_pos_cutoff_sq = 0;
      long found = 0;
      cs.for_each_contact(ns, [&found](const gemmi::CRA&, const gemmi::CRA&, int, float) { ++found; });
      r.seconds = std::min(r.seconds, seconds(t0, Clock::now()));
      r.rows = found;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gemmi on %s: %s\n", path.c_str(), e.what());
    r.seconds = -1;
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path samples = argc > 1 ? fs::path(argv[1]) : fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif";
  int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool distanceOnly = argc > 3 && std::string(argv[3]) == "distance";
  const bool full = argc > 3 && std::string(argv[3]) == "full";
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

  if (!distanceOnly) {
  std::printf("Whole checker run against cod-tools on the same file: whole processes on both sides, median of %d"
              " (wall seconds)\n", repeats);
  std::printf("%-34s %6s %6s %9s %11s %7s %13s %7s\n", "file", "cell", "atoms", "lumet9", "cif_fillcell", "ratio",
              "cif_distances", "ratio");
  for (Row& row : rows) {
    if (row.check.allAtoms == 0) row.check = checkOnce(row.name);  // the atom counts
    std::vector<double> ours, fill, dist;
    const bool skipDistances = !full && row.name == "synthetic-1999.cif";
    for (int k = 0; k < repeats; ++k) {
      ours.push_back(timeCommand({LUMET9_EXE, "--batch", "--data", "LYRD", "--jobs", "1", row.name}));
      std::string path = (working / row.name).string();
      fill.push_back(timeCommand({"cif_fillcell", "--merge-special-positions", path}));
      if (!skipDistances) dist.push_back(timeCommand({"cif_distances", path}));
    }
    const double m = median(ours), f = median(fill), d = median(dist);
    auto ratio = [m](double other) { return other > 0 && m > 0 ? other / m : 0.0; };
    std::printf("%-34s %6d %6d %9.4f %11.3f %6.1fx %13.3f %6.1fx%s\n", row.name.c_str(), row.check.cellAtoms,
                row.check.allAtoms, m, f, ratio(f), d, ratio(d), skipDistances ? "  (cif_distances left out: full)" : "");
  }
  std::printf("ratio: the tool's time over lumet9's (above 1: the checker is faster); -1: not run or not installed\n");
  }

  // The distance stage alone, in this process, both on the same file and range.
  const double range = 5.0;
  std::printf("\nDistance stage against gemmi::NeighborSearch + ContactSearch, range %.1f A (best of %d; seconds)\n",
              range, std::max(repeats, 5));
  std::printf("%-34s %9s %9s %7s %9s %9s %7s %7s\n", "file", "checker", "rows", "ns/row", "gemmi", "pairs", "ns/pair",
              "ratio");
  for (const Row& row : rows) {
    StageResult ours = checkerDistanceStage(row.name, std::max(repeats, 5));
    StageResult theirs = gemmiDistanceStage(working / row.name, range, std::max(repeats, 5));
    auto perItem = [](const StageResult& r) { return r.rows > 0 && r.seconds > 0 ? r.seconds * 1e9 / static_cast<double>(r.rows) : 0.0; };
    std::printf("%-34s %9.5f %9ld %7.1f %9.5f %9ld %7.1f %6.2fx\n", row.name.c_str(), ours.seconds, ours.rows,
                perItem(ours), theirs.seconds, theirs.rows, perItem(theirs),
                theirs.seconds > 0 && ours.seconds > 0 ? theirs.seconds / ours.seconds : 0.0);
  }
  std::printf("rows: neighbours the checker lists for every atom of the cell and its surroundings; pairs: gemmi's\n"
              "contacts of the asymmetric unit's atoms with all their images, both ways. ratio: gemmi's time over\n"
              "the checker's on the same file (at least 1: as fast as gemmi or faster); ns/row, ns/pair: time per item\n"
              "listed (the checker lists the surroundings' atoms too, gemmi the asymmetric unit's only)\n");

  fs::current_path(previous);
  fs::remove_all(dir, ec);
  return 0;
}
