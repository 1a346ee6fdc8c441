// Times the unit-cell expansion and the surroundings of the checker on
// synthetic cells that fill the 1999-atom list, and beside them the same
// duplicate tests done as a scan over all stored atoms, to show what the
// site index saves.
//
//   unit_cell_benchmark
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "checker/check_run.h"
#include "checker/window_check_sink.h"
#include "checker/lumet_window.h"
#include "checker/structure/symmetry.h"
#include "checker/structure/unit_cell.h"
#include "frontends/script/session_runner.h"

using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void cubicCell(lyrd::checker::CrystalModel& m, float a) {
  m.cellA = m.cellB = m.cellC = a;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  m.metric = lyrd::checker::cellMetric(a, a, a, 90, 90, 90);
  m.volCalc = m.metric.volume;
  m.cellUsable = m.metric.usable;
}

void addAtom(lyrd::checker::CrystalModel& m, int n, float x, float y, float z) {
  ++m.noAtomIn;
  m.noAtomAsy = m.noAtomIn;
  lyrd::checker::Atom& at = m.atom(m.noAtomAsy);
  at.labelEl = "C";
  at.labelNum = std::to_string(n);
  at.atomElem = 6;
  at.fractIn = at.fract = {x, y, z};
  at.iCrys = at.iAsym = m.noAtomAsy;
  at.symc = 1;
}

// The pairs a scan would compare to store the atoms 1..count in this order.
double scanSeconds(const lyrd::checker::CrystalModel& m, int first, int count, bool wrap, long& hits) {
  const auto start = Clock::now();
  hits = 0;
  const lyrd::checker::SiteMetric metric = lyrd::checker::siteMetric(m);
  for (int n = first; n <= count; ++n) {
    const lyrd::checker::Atom& a = m.atom(n);
    for (int j = 1; j < n; ++j) hits += lyrd::checker::sameSite(m.atom(j), a.iAsym, a.fract, wrap, metric);
  }
  return seconds(start);
}

}  // namespace

int main() {
  lyrd::ElementDataTable elements;
  lyrd::EquivalentPositionTable positions;
  std::string error;
  if (!elements.load(std::string(LYRD_DATA_DIR) + "/ATMDAT2.txt", error) ||
      !positions.load(std::string(LYRD_DATA_DIR) + "/SPGR.txt", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ostringstream transcript;
  lyrd::ScriptPlatform platform(transcript);
  lyrd::Form form(lyrd::checker::lumetWindowSpec());
  lyrd::TextFiles files;
  lyrd::checker::ReportFile report(files);
  lyrd::checker::WindowCheckSink sink(form, platform);

  // 1. Fm-3m (192 operations with the centring) and eleven general atoms:
  //    the expansion fills the list.
  {
    lyrd::checker::CrystalModel m;
    lyrd::checker::CheckRun run(m, elements, positions, sink, sink, report, lyrd::checker::OutputMode::NoOutput, "");
    cubicCell(m, 40);
    const auto* block = positions.find("Fm-3m", lyrd::LookupRule::Checker);
    if (!block) return 1;
    m.noEquivPos = static_cast<lyrd::checker::int16>(block->positions.size());
    for (std::size_t k = 0; k < block->positions.size(); ++k) m.equivPos[k + 1] = block->positions[k];
    lyrd::checker::buildOperations(run);
    m.latticeType = "F";
    for (int i = 0; i < 11; ++i)
      addAtom(m, i + 1, 0.013f + 0.031f * static_cast<float>(i), 0.107f + 0.017f * static_cast<float>(i), 0.29f);
    const auto start = Clock::now();
    lyrd::checker::SymOperation(run);
    const double indexed = seconds(start);
    long hits = 0;
    const double scan = scanSeconds(m, m.noAtomAsy + 1, m.noAtom, true, hits);
    std::printf("expansion: Fm-3m, 11 atoms -> %d atoms: indexed %.4f s; scan of the stored atoms alone %.4f s\n",
                m.noAtom, indexed, scan);
  }

  // 2. Surroundings: a 9 A cubic cell holding 150 or 500 atoms; the
  //    surroundings of the larger reach some 4,600 atoms.
  for (int cellAtoms : {150, 500}) {
    lyrd::checker::CrystalModel m;
    lyrd::checker::CheckRun run(m, elements, positions, sink, sink, report, lyrd::checker::OutputMode::NoOutput, "");
    cubicCell(m, 9);
    m.noEquivPos = 1;
    m.equivPos[1] = "x,y,z";
    lyrd::checker::buildOperations(run);
    m.latticeType = "P";
    for (int i = 0; i < cellAtoms; ++i)
      addAtom(m, i + 1, 0.05f + 0.1f * static_cast<float>(i % 10), 0.05f + 0.1f * static_cast<float>((i / 10) % 10),
              0.05f + 0.1f * static_cast<float>(i / 100));
    lyrd::checker::SymOperation(run);
    m.noAtomCell = m.noAtom;
    const auto start = Clock::now();
    lyrd::checker::ExtCell(run);
    const double indexed = seconds(start);
    long hits = 0;
    const double scan = scanSeconds(m, m.noAtomCell + 1, m.noAtom, false, hits);
    std::printf("surroundings: %d cell atoms -> %d atoms: indexed %.4f s; scan of the stored atoms alone %.4f s\n",
                m.noAtomCell, m.noAtom, indexed, scan);
  }
  return 0;
}
