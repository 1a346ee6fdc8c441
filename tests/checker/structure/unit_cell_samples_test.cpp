// The unit cells of the published samples, built by the expansion, against
// the cells that cif_fillcell builds from the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

// gemmi's CIF parser reads the published structures of the cross-check.
#if __has_include(<gemmi/cif.hpp>) && __has_include(<tao/pegtl.hpp>)
#define LYRD_HAVE_GEMMI_CIF 1
#define USE_STD_SNPRINTF
#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/smcif.hpp>
#include <gemmi/symmetry.hpp>
#endif
#include <future>

#include "checker/structure/symmetry.h"
#include "checker/structure/unit_cell.h"
#include "cod_tools.h"
#include "shared/conventions/text.h"
#include "structure/unit_cell_fixture.h"

namespace lyrd::checkertest {
namespace {

#ifdef LYRD_HAVE_GEMMI_CIF

// One published structure as the cross-check needs it.
struct SampleCif {
  float cell[6] = {};
  std::string lattice;             // first letter of the Hermann-Mauguin symbol
  std::vector<std::string> symops;  // the file's equivalent positions
  struct Site {
    std::string label;
    std::array<float, 3> xyz;
  };
  std::vector<Site> sites;
};

std::string firstValue(gemmi::cif::Block& block, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (const std::string* v = block.find_value(tag)) return gemmi::cif::as_string(*v);
  return {};
}

std::vector<std::string> allValues(gemmi::cif::Block& block, std::initializer_list<const char*> tags) {
  std::vector<std::string> out;
  for (const char* tag : tags) {
    gemmi::cif::Column col = block.find_values(tag);
    for (const std::string& v : col) out.push_back(gemmi::cif::as_string(v));
    if (!out.empty()) break;
  }
  return out;
}

// A coordinate as the file writes it: a number with its uncertainty, or a
// simple fraction such as 3/4; nullopt for "?" and ".".
std::optional<float> coordinate(const std::string& raw) {
  if (gemmi::cif::is_null(raw)) return std::nullopt;
  const std::string text = gemmi::cif::as_string(raw);
  const auto slash = text.find('/');
  if (slash != std::string::npos)
    return static_cast<float>(leadingNumber(text.substr(0, slash)) / leadingNumber(text.substr(slash + 1)));
  return static_cast<float>(gemmi::cif::as_number(raw));
}

// The first block with atom sites; false when the file has none.
bool readSample(gemmi::cif::Document& doc, SampleCif& out) {
  for (gemmi::cif::Block& block : doc.blocks) {
    gemmi::cif::Table atoms = block.find("_atom_site_", {"label", "fract_x", "fract_y", "fract_z"});
    if (!atoms.ok() || atoms.length() == 0) continue;
    const char* cellTags[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (int i = 0; i < 6; ++i) {
      const std::string* v = block.find_value(cellTags[i]);
      out.cell[i] = v ? static_cast<float>(gemmi::cif::as_number(*v)) : 0;
    }
    const std::string hm = trim(firstValue(block, {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"}));
    out.lattice = hm.empty() ? "P" : hm.substr(0, 1);
    out.symops = allValues(block, {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"});
    if (out.symops.empty()) {
      // No positions in the file: those of its space group, centring
      // included, from gemmi's tables.
      const gemmi::SpaceGroup* sg = nullptr;
      const std::string hall = firstValue(block, {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"});
      if (!hall.empty() && hall != "?") sg = gemmi::find_spacegroup_by_ops(gemmi::symops_from_hall(hall.c_str()));
      if (!sg && !hm.empty()) sg = gemmi::find_spacegroup_by_name(hm, out.cell[3], out.cell[5]);
      if (sg)
        for (const gemmi::Op& op : sg->operations()) out.symops.push_back(op.triplet());
    }
    for (auto row : atoms) {
      SampleCif::Site site;
      site.label = gemmi::cif::as_string(row[0]);
      bool number = true;
      for (std::size_t r = 0; r < 3; ++r) {
        const auto v = coordinate(row[static_cast<int>(r) + 1]);
        number = number && v.has_value();
        site.xyz[r] = v.value_or(0.0f);
      }
      if (number) out.sites.push_back(site);
    }
    return true;
  }
  return false;
}

class SampleCellTest : public UnitCellTest {
 protected:
  // The unit cell built by the expansion from a sample, as a run would have
  // it after the preparation: coordinates reduced into [0, 1).
  int unitCellCount(const SampleCif& cif) {
    CleaMem(model());
    form().listClear("List2");
    setCell(cif.cell[0], cif.cell[1], cif.cell[2], cif.cell[3], cif.cell[4], cif.cell[5]);
    CrystalModel& m = model();
    m.noEquivPos = 0;
    for (const auto& op : cif.symops) {
      if (m.noEquivPos == kMaxEquivPos) break;
      ++m.noEquivPos;
      m.equivPos[static_cast<std::size_t>(m.noEquivPos)] = op;
    }
    buildOperations(run());
    m.latticeType = cif.lattice;
    m.keySG = std::fabs(cif.cell[5] - 120) < 0.01f ? "h" : "r";
    for (const auto& site : cif.sites) {
      if (m.noAtomIn == kMaxAtoms) break;
      addInputAtom(site.label, "", 0, 0, 0);
      Atom& a = m.atom(m.noAtomIn);
      a.fractIn = site.xyz;
      for (std::size_t r = 0; r < 3; ++r) a.fract[r] = site.xyz[r] - std::floor(site.xyz[r]);
    }
    SymOperation(run());
    return m.noAtom;
  }
};

// Samples whose count differs from cif_fillcell's, with the count the
// checker's rules give and why.
struct KnownDifference {
  int ours;
  const char* reason;
};
const std::map<std::string, KnownDifference>& knownDifferences() {
  static const std::map<std::string, KnownDifference> known = {
      // Dummy sites (calc flag "dum", at -1, -1, -1): cif_fillcell leaves them
      // out; the checker has no rule for them and expands them as atoms.
      {"1000451.cif", {102, "dummy site H8 (4 g) expanded"}},
      {"1010246.cif", {18, "dummy site H1 expanded"}},
      {"1100015.cif", {69, "dummy site H1 expanded"}},
      // The file's position list leaves out x,y,z: cif_fillcell then drops
      // the input atoms themselves; the checker always keeps them.
      {"8103382.cif", {40, "the position list lacks the identity"}},
      // Coordinates written as fractions ("1/4"), which are no CIF numbers:
      // cif_fillcell reads 1/4 as 0 and so puts Bi1 of 1100910 (2e of P21/m,
      // y = 1/4) on a general position with 4 images; read as fractions the
      // sites have their true multiplicities (2e: 2).
      {"1100910-simple-fractions.cif", {40, "coordinates given as fractions"}},
      {"2011406-xy-simple-fract.cif", {30, "coordinates given as fractions"}},
  };
  return known;
}

TEST_F(SampleCellTest, UnitCellsOfThePublishedSamplesMatchCifFillcell) {
  const fs::path folder = sampleCifFolder();
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no sample folder";
  if (std::system("command -v cif_fillcell > /dev/null 2>&1") != 0) GTEST_SKIP() << "cif_fillcell not installed";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".cif") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // cif_fillcell takes seconds on the large groups: four at a time, ahead.
  std::vector<std::future<std::map<std::string, int>>> fillcell(files.size());
  std::size_t started = 0;
  const auto startMore = [&](std::size_t upTo) {
    for (; started < std::min(upTo, files.size()); ++started)
      fillcell[started] = std::async(std::launch::async, fillcellSites, files[started].string());
  };
  startMore(4);
  int compared = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const fs::path& path = files[f];
    const std::map<std::string, int> theirSites = fillcell[f].get();
    startMore(f + 5);
    SCOPED_TRACE(path.filename().string());
    SampleCif cif;
    int gemmiSites = -1;
    try {
      gemmi::cif::Document doc = gemmi::cif::read_file(path.string());
      if (!readSample(doc, cif)) continue;
      for (gemmi::cif::Block& block : doc.blocks) {
        if (!block.find_value("_cell_length_a")) continue;
        const gemmi::SmallStructure st = gemmi::make_small_structure_from_block(block);
        if (st.find_spacegroup()) gemmiSites = static_cast<int>(st.get_all_unit_cell_sites().size());
        break;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    const int ours = unitCellCount(cif);
    int theirs = 0;
    for (const auto& [label, n] : theirSites) theirs += n;
    if (ours != theirs) {
      std::map<std::string, int> ourSites;
      for (int n = 1; n <= model().noAtom; ++n) ++ourSites[model().atom(n).labelEl];
      for (const auto& [label, n] : ourSites) {
        const auto it = theirSites.find(label);
        const int other = it == theirSites.end() ? 0 : it->second;
        if (other != n) std::printf("    %-8s ours %3d cif_fillcell %3d\n", label.c_str(), n, other);
      }
    }
    std::printf("%-32s ops %3zu sites %3zu ours %4d cif_fillcell %4d gemmi %4d%s\n", path.filename().c_str(),
                cif.symops.size(), cif.sites.size(), ours, theirs, gemmiSites, ours == theirs ? "" : "  DIFFERENT");
    ++compared;
    const auto known = knownDifferences().find(path.filename().string());
    if (known != knownDifferences().end()) {
      EXPECT_EQ(ours, known->second.ours) << known->second.reason;
      EXPECT_NE(ours, theirs) << "no longer differs: " << known->second.reason;
    } else {
      EXPECT_EQ(ours, theirs);
    }
  }
  EXPECT_GT(compared, 30);
}

#endif  // LYRD_HAVE_GEMMI_CIF

}  // namespace
}  // namespace lyrd::checkertest
