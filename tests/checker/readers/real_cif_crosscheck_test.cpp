// Every published structure of the samples, checked as a user would check
// it (through the reader of CIFs from elsewhere), against independent
// figures: the unit cell against gemmi's expansion; the volume verdict
// against gemmi's cell volume; the density verdict against the density of
// cif_fillcell's unit cell (special positions merged) weighed with gemmi's
// atomic weights over gemmi's volume. Verdicts within a hair of the
// threshold, where the two weight tables may tip them either way, are left
// out and counted.
#include <gtest/gtest.h>

#ifndef USE_STD_SNPRINTF
#define USE_STD_SNPRINTF  // gemmi's number texts through the standard snprintf
#endif
#include <gemmi/cif.hpp>
#include <gemmi/elem.hpp>
#include <gemmi/small.hpp>
#include <gemmi/smcif.hpp>
#include <gemmi/unitcell.hpp>

#include <cmath>
#include <cstdio>
#include <future>
#include <optional>

#include "checker_session.h"
#include "cod_tools.h"

namespace lyrd::checkertest {
namespace {

namespace cif = gemmi::cif;


// The element of a type symbol or label by gemmi's table: two letters when
// they name one, else the first.
gemmi::El elementOf(const std::string& s) {
  std::string letters;
  for (char c : s) {
    if (!std::isalpha(static_cast<unsigned char>(c)) || letters.size() == 2) break;
    letters += c;
  }
  if (letters.size() == 2) {
    gemmi::Element two(letters);
    if (two.elem != gemmi::El::X) return two.elem;
  }
  return letters.empty() ? gemmi::El::X : gemmi::Element(letters.substr(0, 1)).elem;
}

// The weight (g/mol) of the unit cell that cif_fillcell builds; nullopt
// when it fails or names an atom gemmi does not know.
std::optional<double> fillcellWeight(const std::string& path) {
  const std::string command = "cif_fillcell --merge-special-positions '" + path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (::pclose(pipe) != 0 || text.empty()) return std::nullopt;
  try {
    cif::Document doc = cif::read_memory(text.data(), text.size(), "fillcell");
    double weight = 0;
    bool any = false;
    for (cif::Block& block : doc.blocks) {
      cif::Table t = block.find("_atom_site_", {"label", "?type_symbol", "?occupancy"});
      for (cif::Table::Row row : t) {
        std::string type = row.has(1) && !cif::is_null(row[1]) ? cif::as_string(row[1]) : cif::as_string(row[0]);
        gemmi::El el = elementOf(type);
        if (el == gemmi::El::X) return std::nullopt;
        double occ = row.has(2) && !cif::is_null(row[2]) ? cif::as_number(row[2]) : 1.0;
        weight += occ * gemmi::Element(el).weight();
        any = true;
      }
    }
    if (!any) return std::nullopt;
    return weight;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

struct GemmiFigures {
  double volume = 0;          // from the cell constants
  double volAuth = 0, dm = 0, dc = 0;
  int cellSites = -1;         // gemmi's unit cell, -1 when it names no group
};

GemmiFigures gemmiFigures(const fs::path& path) {
  GemmiFigures g;
  cif::Document doc = cif::read_file(path.string());
  for (cif::Block& block : doc.blocks) {
    if (!block.find_value("_cell_length_a")) continue;
    auto number = [&](std::initializer_list<const char*> tags) {
      for (const char* t : tags)
        if (const std::string* v = block.find_value(t); v && !cif::is_null(*v)) {
          double d = cif::as_number(*v);
          if (!std::isnan(d)) return d;
        }
      return 0.0;
    };
    gemmi::SmallStructure st = gemmi::make_small_structure_from_block(block);
    g.volume = st.cell.volume;
    g.volAuth = number({"_cell_volume"});
    g.dm = number({"_exptl_crystal_density_meas"});
    g.dc = number({"_exptl_crystal_density_diffrn", "_exptl_crystal_density_calc"});
    if (st.find_spacegroup()) g.cellSites = static_cast<int>(st.get_all_unit_cell_sites().size());
    break;
  }
  return g;
}

bool has(const CrystalModel& m, const char* text) {
  return std::find(m.errList.begin(), m.errList.end(), text) != m.errList.end();
}

// The checker's verdict: "ok", "mismatch" or "-" when it gave none.
std::string verdict(const CrystalModel& m, std::initializer_list<const char*> ok, std::initializer_list<const char*> bad) {
  for (const char* b : bad)
    if (has(m, b)) return "mismatch";
  for (const char* o : ok)
    if (has(m, o)) return "ok";
  return "-";
}

class RealCifCrossCheck : public CheckerSessionTest {};

TEST_F(RealCifCrossCheck, VolumeDensityAndCellAgreeWithIndependentFigures) {
  if (std::system("command -v cif_fillcell > /dev/null 2>&1") != 0) GTEST_SKIP() << "cif_fillcell not installed";
  const std::vector<std::string> names = useSampleCifs();
  ASSERT_GE(names.size(), 41u);
  std::vector<std::future<int>> counts(names.size());
  std::vector<std::future<std::optional<double>>> weights(names.size());
  std::size_t started = 0;
  auto startMore = [&](std::size_t upTo) {
    for (; started < std::min(upTo, names.size()); ++started) {
      const std::string path = (sampleCifFolder() / names[started]).string();
      counts[started] = std::async(std::launch::async, fillcellCount, path);
      weights[started] = std::async(std::launch::async, fillcellWeight, path);
    }
  };
  startMore(3);
  open("optNoOutput");
  int gemmiCells = 0, gemmiSame = 0, volumes = 0, volumesSame = 0, densities = 0, densitiesSame = 0, nearThreshold = 0;
  for (std::size_t f = 0; f < names.size(); ++f) {
    const std::string& n = names[f];
    SCOPED_TRACE(n);
    const int fillcell = counts[f].get();
    const std::optional<double> weight = weights[f].get();
    startMore(f + 4);
    GemmiFigures g = gemmiFigures(sampleCifFolder() / n);
    check(n);
    const CrystalModel& m = model();

    // gemmi's cell, where it and cif_fillcell agree (gemmi takes the group
    // from the H-M name alone; where that is missing or differs, it has none).
    // Coordinates written as fractions ("1/4") are no CIF numbers: both tools
    // read them as their numerator, the checker as the fractions they are.
    const bool fractions = n == "1100910-simple-fractions.cif" || n == "2011406-xy-simple-fract.cif";
    if (g.cellSites >= 0 && g.cellSites == fillcell && !fractions) {
      ++gemmiCells;
      EXPECT_EQ(m.noAtomCell, g.cellSites) << "gemmi and cif_fillcell agree";
      if (m.noAtomCell == g.cellSites) ++gemmiSame;
    }

    // The volume verdict: the author's volume against gemmi's.
    if (g.volAuth > 0 && g.volume > 0) {
      EXPECT_NEAR(m.volAuth, g.volAuth, 1e-3 * g.volAuth);
      const double rel = std::fabs(g.volume - g.volAuth) / g.volume;
      if (std::fabs(rel - 0.01) < 0.0005) {
        ++nearThreshold;
      } else {
        ++volumes;
        const std::string expected = rel > 0.01 ? "mismatch" : "ok";
        const std::string ours = verdict(m, {"Cell Volume Check OK "}, {"Cell Volume Mismatch > 1 % "});
        EXPECT_EQ(ours, expected) << "V(gemmi) " << g.volume << ", V(author) " << g.volAuth;
        if (ours == expected) ++volumesSame;
      }
    } else {
      EXPECT_TRUE(has(m, "Cell Volume not given; skip check on Cell Volume"));
    }

    // The density verdict, on the cells that agree with cif_fillcell's.
    const double given = g.dm > 0 ? g.dm : g.dc;
    if (given > 0 && weight && g.volume > 0 && m.noAtomCell == fillcell) {
      const double density = *weight / 0.6022 / g.volume;
      const double rel = std::fabs(given - density) / density;
      std::printf("%-34s cell %4d  V %9.3f/%9.3f  D %6.3f (%s) against %6.3f\n", n.c_str(), m.noAtomCell, g.volume,
                  g.volAuth, given, g.dm > 0 ? "Dm" : "Dc", density);
      if (std::fabs(rel - 0.03) < 0.003) {
        ++nearThreshold;
      } else {
        ++densities;
        const std::string expected = rel > 0.03 ? "mismatch" : "ok";
        const std::string ours = g.dm > 0 ? verdict(m, {"Density Check OK "}, {"Density Mismatch > 3% "})
                                          : verdict(m, {"Check with D(calc) OK "}, {"Mismatch > 3% in D(calc)"});
        EXPECT_EQ(ours, expected) << "D(file) " << given << ", D(independent) " << density << ", Dc(editor) "
                                  << m.dcEditor;
        if (ours == expected) ++densitiesSame;
      }
    }
  }
  std::printf("cells: %d of %d equal to gemmi's (where gemmi and cif_fillcell agree)\n", gemmiSame, gemmiCells);
  std::printf("volume verdicts: %d of %d as gemmi's volume gives; densities: %d of %d; %d near a threshold\n",
              volumesSame, volumes, densitiesSame, densities, nearThreshold);
  EXPECT_GT(gemmiCells, 20);
  EXPECT_GT(volumes, 20);
  EXPECT_GT(densities, 10);
}

}  // namespace
}  // namespace lyrd::checkertest
