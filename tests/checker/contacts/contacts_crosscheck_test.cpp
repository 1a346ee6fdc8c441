// The neighbour rows against an independent tool: every pair of atoms that
// cod-tools' cif_distances reports (its shortest distance of each pair of
// sites) within the run's range appears in the checker's rows at the same
// distance to the printed three decimals, for the published structures of
// the shared samples and for the sample database's entries written as CIF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "checker_session.h"

namespace lyrd::checkertest {

namespace {

struct ToolPair {
  std::string a, b;
  double dist = 0;
};

// Runs cif_distances on every file, four at a time, into <file>.dist beside
// a copy in `scratch`; returns the output file of each input.
std::vector<fs::path> runTool(const std::vector<fs::path>& files, const fs::path& scratch) {
  std::vector<fs::path> outputs;
  fs::create_directories(scratch);
  std::ofstream list(scratch / "files.txt");
  for (const fs::path& f : files) {
    fs::path copy = scratch / f.filename();
    if (copy != f) fs::copy_file(f, copy, fs::copy_options::overwrite_existing);
    list << copy.string() << "\n";
    outputs.push_back(fs::path(copy.string() + ".dist"));
  }
  list.close();
  std::string command = "xargs -P 4 -I{} sh -c 'cif_distances \"$1\" > \"$1.dist\" 2>/dev/null' _ {} < '" +
                        (scratch / "files.txt").string() + "'";
  int status = std::system(command.c_str());
  (void)status;
  return outputs;
}

// The pairs of one cif_distances output; empty when it reads nothing.
std::vector<ToolPair> toolPairs(const fs::path& output) {
  std::vector<ToolPair> pairs;
  std::ifstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string tag, a, b;
    double d = 0;
    if (!(fields >> tag >> d >> a >> b) || tag != "DIST") continue;
    ToolPair t;
    t.a = a.substr(0, a.find('/'));
    t.b = b.substr(0, b.find('/'));
    // The tool writes a quote in a label with a backslash before it.
    for (std::string* label : {&t.a, &t.b})
      label->erase(std::remove(label->begin(), label->end(), '\\'), label->end());
    t.dist = d;
    pairs.push_back(t);
  }
  return pairs;
}

// Files where the tool's distances are not those of the structure, each
// checked apart: the tolerance to use (0: not compared) and why.
struct ToolException {
  const char* file;
  double tolerance;
  const char* reason;
};
constexpr ToolException kToolExceptions[] = {
    {"8103382.cif", 0,
     "its operation list lacks x,y,z; cif_distances applies only the listed operations (the rows agree with an "
     "independent computation from the tabulated group Pna21)"},
    {"1100910-simple-fractions.cif", 0,
     "cif_distances reads the operations written as y+1/2 wrongly (Bi1-O21 at 0.670; an independent computation gives "
     "3.224, as the rows)"},
    {"2011406-xy-simple-fract.cif", 0,
     "cif_distances reads the operations written as -x+1/2 wrongly (K2-Sn2 at 0.431; an independent computation "
     "gives 4.083, as the rows)"},
    {"1100015.cif", 0.0025,
     "Al1, Fe1 and Al2 lie on twofold axes with z given as 0.3333: their images 0.003 A apart are one site in the "
     "checker and two for cif_distances, whose K1 distance is 0.002 A shorter"},
    {"CR903248.cif", 0.0025, "the entry of 1100015.cif: the same twofold-axis sites"},
};

const ToolException* toolException(const std::string& name) {
  for (const ToolException& e : kToolExceptions)
    if (name == e.file) return &e;
  return nullptr;
}

// The labels of the dummy sites of a CIF (calc flag "dum" in its atom-site
// row), which the reader leaves out and cif_distances keeps.
std::vector<std::string> dummySites(const fs::path& cif) {
  std::vector<std::string> labels;
  std::ifstream in(cif);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.size() > 4 && std::find(words.begin() + 1, words.end(), "dum") != words.end())
      labels.push_back(words.front());
  }
  return labels;
}

bool haveTool() { return std::system("command -v cif_distances >/dev/null 2>&1") == 0; }

}  // namespace

class DistanceCrossCheck : public CheckerSessionTest {
 protected:
  // Runs the checker on `name` (a file of the working folder) and compares
  // its rows with the tool's pairs of `original`. Adds a failure per pair
  // the rows lack; `notes` gets the pairs whose shortest distance in the rows
  // is shorter than the tool's (disorder groups the tool keeps apart).
  // Whether a run on any of the files (in the working folder) builds its
  // surroundings; the checker's stages may not all be in place.
  bool anySurroundings(const std::vector<fs::path>& files) {
    for (const fs::path& f : files) {
      platform_->queueAnswer(std::string("Y"));
      check(f.filename().string());
      if (model().noAtom > model().noAtomCell) return true;
    }
    return false;
  }

  // Runs the tool on every file and compares each; prints the notes and
  // gives the names of the files compared.
  std::vector<std::string> compareAll(const std::vector<fs::path>& files) {
    std::vector<fs::path> outputs = runTool(files, dir_ / "tool");
    std::vector<std::string> notes, compared;
    for (std::size_t k = 0; k < files.size(); ++k)
      if (compare(files[k].filename().string(), files[k], outputs[k], notes))
        compared.push_back(files[k].filename().string());
    for (const std::string& n : notes) std::printf("  %s\n", n.c_str());
    return compared;
  }
  // The structures with short cell edges (graphite) or cells of 416 to 477
  // atoms, whose surroundings need more translations or atoms than a fixed
  // list would give, are among those compared.
  static void expectCompared(const std::vector<std::string>& compared, const std::vector<std::string>& names) {
    for (const std::string& n : names)
      EXPECT_NE(std::find(compared.begin(), compared.end(), n), compared.end()) << n << " was not compared";
  }

  // False when there was nothing to compare.
  bool compare(const std::string& name, const fs::path& cif, const fs::path& toolOutput,
               std::vector<std::string>& notes) {
    double tolerance = 0.0011;
    if (const ToolException* e = toolException(name)) {
      notes.push_back(name + ": " + e->reason);
      if (e->tolerance == 0) return false;
      tolerance = e->tolerance;
    }
    platform_->queueAnswer(std::string("Y"));  // surroundings of cells of more than 300 atoms too
    check(name);
    const CrystalModel& m = model();
    if (m.noAtom == 0 || m.noAtomCell == m.noAtom) {
      notes.push_back(name + ": no surroundings built, not compared");
      return false;
    }
    // Every real structure's surroundings fit the atom list.
    EXPECT_FALSE(m.overflowShown) << name << ": the atom list is full, the surroundings stop short";
    std::vector<ToolPair> pairs = toolPairs(toolOutput);
    if (pairs.empty()) {
      notes.push_back(name + ": cif_distances reports nothing, not compared");
      return false;
    }
    std::multimap<std::string, int> inputs;
    for (int i = 1; i <= m.noAtomAsy; ++i) inputs.emplace(m.atom(i).label(), i);
    // Sites that share a label are told apart by the tool with _0, _1, ...
    // after it; the checker keeps the file's label for each.
    const auto fileLabel = [&inputs](std::string label) {
      const auto bar = label.rfind('_');
      if (!inputs.count(label) && bar != std::string::npos && bar + 1 < label.size() &&
          label.find_first_not_of("0123456789", bar + 1) == std::string::npos && inputs.count(label.substr(0, bar)))
        label.resize(bar);
      return label;
    };
    for (ToolPair& t : pairs) {
      t.a = fileLabel(t.a);
      t.b = fileLabel(t.b);
    }
    const double range = m.dmax;
    const std::vector<std::string> dummies = dummySites(cif);
    auto isDummy = [&](const std::string& label) {
      return std::find(dummies.begin(), dummies.end(), label) != dummies.end();
    };
    for (const ToolPair& t : pairs) {
      if (t.dist > range - 0.0005 || t.dist < 0.015) continue;
      if (isDummy(t.a) || isDummy(t.b)) continue;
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
          if (std::fabs(d - t.dist) <= tolerance) found = true;
        }
      }
      if (!found && !rowFull)
        ADD_FAILURE() << name << ": " << t.a << "-" << t.b << " at " << t.dist << " is not in the rows (shortest "
                      << shortest << ")";
      if (found && shortest < t.dist - tolerance)
        notes.push_back(name + ": " + t.a + "-" + t.b + " shortest in the rows " + std::to_string(shortest) +
                        ", cif_distances " + std::to_string(t.dist));
    }
    return true;
  }
};

TEST_F(DistanceCrossCheck, EveryPairOfCifDistancesIsInTheRowsOfThePublishedStructures) {
  if (!haveTool()) GTEST_SKIP() << "cif_distances is not installed";
  const fs::path samples = sampleCifFolder();
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(samples, ec))
    if (e.path().extension() == ".cif") files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no sample structures at " << samples;
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) fs::copy_file(f, working() / f.filename(), fs::copy_options::overwrite_existing);
  open("optNoOutput");
  if (!anySurroundings(files)) GTEST_SKIP() << "no run built its surroundings";
  const std::vector<std::string> compared = compareAll(files);
  if (compared.empty()) GTEST_SKIP() << "no run built its surroundings";
  expectCompared(compared, {"1011060-graphite.cif", "2000334.cif", "2000380-example-of-R3-H.cif", "1100772.cif"});
}

TEST_F(DistanceCrossCheck, EveryPairOfCifDistancesIsInTheRowsOfTheSampleEntries) {
  if (!haveTool()) GTEST_SKIP() << "cif_distances is not installed";
  std::vector<std::string> accessions = useSampleDatabase();
  extract(accessions, "2");
  open("optNoOutput");
  std::vector<fs::path> files;
  for (const std::string& acc : accessions)
    if (fs::exists(working() / (acc + ".cif"))) files.push_back(working() / (acc + ".cif"));
  if (!anySurroundings(files)) GTEST_SKIP() << "no run built its surroundings";
  const std::vector<std::string> compared = compareAll(files);
  if (compared.empty()) GTEST_SKIP() << "no run built its surroundings";
  expectCompared(compared, {"CR903247.cif", "CR903249.cif", "CR903255.cif", "CR903256.cif"});
}

}  // namespace lyrd::checkertest
