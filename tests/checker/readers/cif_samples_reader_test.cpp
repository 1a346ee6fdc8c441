// Real CIFs from structure databases, read directly by the CIF reader: every
// file of the sample set gives the atom sites gemmi reads (labels,
// coordinates, occupancies, type symbols), the equivalent positions of its
// loop and a space group that the equivalent-position table knows.
// gemmi's reading is kept in fixtures/cif_samples_gemmi.txt, made by
// gemmi_cif_samples.py beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "checker/readers/cif_reader.h"
#include "checker_fixture.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {
namespace {

struct GemmiSite {
  std::string label, x, y, z;
  float occ = 1;
  std::string type;
  std::string calc;  // the calc flag; "dum" marks a dummy site, which is no atom
  bool hasCoordinates() const { return x != "?" && y != "?" && z != "?"; }
  bool isAtom() const { return hasCoordinates() && calc != "dum"; }
};

struct GemmiFile {
  int spaceGroupNo = 0;
  int symops = 0;
  int rows = 0;
  std::vector<GemmiSite> sites;
};

std::map<std::string, GemmiFile> gemmiTable() {
  std::map<std::string, GemmiFile> files;
  std::ifstream in(std::string(LYRD_SOURCE_DIR) + "/tests/checker/readers/fixtures/cif_samples_gemmi.txt");
  GemmiFile* f = nullptr;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "FILE") {
      std::string name;
      s >> name;
      f = &files[name];
    } else if (f && kind == "SG") {
      s >> f->spaceGroupNo;
    } else if (f && kind == "SYMOPS") {
      s >> f->symops;
    } else if (f && kind == "ATOMS") {
      s >> f->rows;
    } else if (f && kind == "ATOM") {
      GemmiSite site;
      s >> site.label >> site.x >> site.y >> site.z >> site.occ >> site.type >> site.calc;
      if (site.type == "-") site.type.clear();
      f->sites.push_back(site);
    }
  }
  return files;
}

class CifSamplesTest : public CheckRunTest {
 protected:
  // A CIF's lines as the run driver hands them on: blank and comment lines
  // before the data_ line are skipped, then blank lines and "*" lines.
  bool readCif(const std::vector<std::string>& lines) {
    InputLines input(lines);
    CifReaderState state;
    std::string line;
    bool first = true;
    while (input.next(line)) {
      if (first) {
        if (line.empty() || line == " " || line == "  " || line[0] == '#') continue;
        if (!startsWith(line, "data_")) return false;
        first = false;
        continue;
      }
      if (line.empty() || line == " " || line[0] == '*') continue;
      RdCIF(run(), line, input, state);
    }
    finishCif(run(), state);
    return !first;
  }
};

TEST_F(CifSamplesTest, EveryFileGivesGemmisSites) {
  const std::map<std::string, GemmiFile> table = gemmiTable();
  const fs::path folder = sampleCifFolder();
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".cif") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    auto it = table.find(name);
    ASSERT_NE(it, table.end()) << "gemmi's table lacks the file; run gemmi_cif_samples.py";
    const GemmiFile& g = it->second;
    ++files;

    CleaMem(model());
    ASSERT_TRUE(readCif(fileLines(entry.path())));
    const CrystalModel& m = model();

    // Every row of gemmi's atom-site loop is an atom, except sites without
    // coordinates and dummy sites, which are reported and left out.
    std::vector<const GemmiSite*> expected;
    std::vector<std::string> leftOut;
    for (const GemmiSite& s : g.sites) {
      if (s.isAtom()) expected.push_back(&s);
      else leftOut.push_back(s.label);
    }
    ASSERT_EQ(g.rows, static_cast<int>(g.sites.size()));
    ASSERT_EQ(m.noAtomIn, static_cast<int>(expected.size()));
    EXPECT_EQ(m.noErr, static_cast<int>(leftOut.size()));
    for (int i = 1; i <= m.noAtomIn; ++i) {
      const Atom& a = m.atom(i);
      const GemmiSite& s = *expected[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(a.labelEl, s.label);
      EXPECT_NEAR(a.fractIn[0], std::stod(s.x), 1e-6) << s.label;
      EXPECT_NEAR(a.fractIn[1], std::stod(s.y), 1e-6) << s.label;
      EXPECT_NEAR(a.fractIn[2], std::stod(s.z), 1e-6) << s.label;
      EXPECT_NEAR(a.occ, s.occ, 1e-6) << s.label;
      EXPECT_EQ(a.typeSymbol, s.type) << s.label;
      EXPECT_EQ(a.iAsym, i);
    }

    // The positions of the file's loop; the space group, by name, is one of
    // the table's and its number is the file's.
    EXPECT_EQ(m.noEquivPos, g.symops);
    EXPECT_NE(run().positions.find(m.spaceGroup, LookupRule::Checker), nullptr) << "'" << m.spaceGroup << "'";
    if (g.spaceGroupNo > 0) {
      EXPECT_EQ(m.spaceGroupNo, g.spaceGroupNo);
    }
    EXPECT_GT(m.cellA, 0);
    EXPECT_GT(m.cellB, 0);
    EXPECT_GT(m.cellC, 0);
    EXPECT_GT(m.cellAlpha, 0);
    if (name != "1011060-graphite.cif") {
      EXPECT_FALSE(m.chemFormula.empty());
    }
  }
  EXPECT_EQ(files, static_cast<int>(table.size()));
}

}  // namespace
}  // namespace lyrd::checkertest
