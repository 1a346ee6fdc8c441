// The neighbour rows against an independent tool: every pair of atoms that
// cod-tools' cif_distances reports (its shortest distance of each pair of
// sites) within the run's range appears in the checker's rows at the same
// distance to the printed three decimals, for the published structures of
// the shared samples and for the sample database's entries written as CIF.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "checker_session.h"

namespace lyrd::checkertest {

namespace {

struct ToolPair {
  std::string a, b;
  double dist = 0;
};

// The pairs of `cif_distances <file>`; empty when the tool is missing or
// reads nothing.
std::vector<ToolPair> toolPairs(const fs::path& file) {
  std::vector<ToolPair> pairs;
  std::string command = "cif_distances '" + file.string() + "' 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return pairs;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::istringstream in(buf);
    std::string tag, a, b;
    double d = 0;
    if (!(in >> tag >> d >> a >> b) || tag != "DIST") continue;
    ToolPair t;
    t.a = a.substr(0, a.find('/'));
    t.b = b.substr(0, b.find('/'));
    t.dist = d;
    pairs.push_back(t);
  }
  ::pclose(p);
  return pairs;
}

bool haveTool() { return std::system("command -v cif_distances >/dev/null 2>&1") == 0; }

}  // namespace

class DistanceCrossCheck : public CheckerSessionTest {
 protected:
  // Runs the checker on `name` (a file of the working folder) and compares
  // its rows with the tool's pairs of `original`. Adds a failure per pair
  // the rows lack; `notes` gets the pairs whose shortest distance in the rows
  // is shorter than the tool's (disorder groups the tool keeps apart).
  // False when there was nothing to compare.
  bool compare(const std::string& name, const fs::path& original, std::vector<std::string>& notes) {
    check(name);
    const CrystalModel& m = model();
    if (m.noAtom == 0 || m.noAtomCell == m.noAtom) {
      notes.push_back(name + ": no surroundings built, not compared");
      return false;
    }
    std::vector<ToolPair> pairs = toolPairs(original);
    if (pairs.empty()) {
      notes.push_back(name + ": cif_distances reports nothing, not compared");
      return false;
    }
    std::multimap<std::string, int> inputs;
    for (int i = 1; i <= m.noAtomAsy; ++i) inputs.emplace(m.atom(i).label(), i);
    const double range = m.dmax;
    for (const ToolPair& t : pairs) {
      if (t.dist > range - 0.0005 || t.dist < 0.015) continue;
      auto rowsA = inputs.equal_range(t.a);
      if (rowsA.first == rowsA.second) {
        ADD_FAILURE() << name << ": the tool's site " << t.a << " is no input atom of the run";
        continue;
      }
      bool found = false, rowFull = false;
      double shortest = 1e9;
      for (auto it = rowsA.first; it != rowsA.second; ++it) {
        const auto& row = m.nb[static_cast<std::size_t>(it->second)];
        if (row.size() == static_cast<std::size_t>(kMaxNeighbours) && row.back().dist < t.dist) rowFull = true;
        for (const Neighbour& e : row) {
          if (m.atom(m.atom(e.atom).iAsym).label() != t.b) continue;
          double d = std::round(static_cast<double>(e.dist) * 1000) / 1000;
          shortest = std::min(shortest, d);
          if (std::fabs(d - t.dist) <= 0.0011) found = true;
        }
      }
      if (!found && !rowFull)
        ADD_FAILURE() << name << ": " << t.a << "-" << t.b << " at " << t.dist << " is not in the rows (shortest "
                      << shortest << ")";
      if (found && shortest < t.dist - 0.0011)
        notes.push_back(name + ": " + t.a + "-" + t.b + " shortest in the rows " + std::to_string(shortest) +
                        ", cif_distances " + std::to_string(t.dist));
    }
    return true;
  }
};

TEST_F(DistanceCrossCheck, EveryPairOfCifDistancesIsInTheRowsOfThePublishedStructures) {
  if (!haveTool()) GTEST_SKIP() << "cif_distances is not installed";
  const fs::path samples = fs::path(LYRD_SOURCE_DIR) / ".." / "shared" / "cif-samples";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(samples, ec))
    if (e.path().extension() == ".cif") files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no sample structures at " << samples;
  std::sort(files.begin(), files.end());
  open("optNoOutput");
  std::vector<std::string> notes;
  int compared = 0;
  for (const fs::path& f : files) {
    fs::copy_file(f, working() / f.filename(), fs::copy_options::overwrite_existing);
    compared += compare(f.filename().string(), f, notes) ? 1 : 0;
  }
  for (const std::string& n : notes) std::printf("  %s\n", n.c_str());
  if (compared == 0) GTEST_SKIP() << "no run built its surroundings";
}

TEST_F(DistanceCrossCheck, EveryPairOfCifDistancesIsInTheRowsOfTheSampleEntries) {
  if (!haveTool()) GTEST_SKIP() << "cif_distances is not installed";
  std::vector<std::string> accessions = useSampleDatabase();
  extract(accessions, "2");
  open("optNoOutput");
  std::vector<std::string> notes;
  int compared = 0;
  for (const std::string& acc : accessions) {
    std::string name = acc + ".cif";
    if (!fs::exists(working() / name)) continue;
    compared += compare(name, working() / name, notes) ? 1 : 0;
  }
  for (const std::string& n : notes) std::printf("  %s\n", n.c_str());
  if (compared == 0) GTEST_SKIP() << "no run built its surroundings";
}

}  // namespace lyrd::checkertest
