// The query program's CIFs as other readers take them: every entry of the
// sample database, written as CIF, read by gemmi (which takes the group from
// its name) gives the unit cell that cod-tools' cif_fillcell builds from the
// operator list; every atom's element is the element of its record; and the
// anisotropic parameters given as Bij are in the file under their names.
#include <gtest/gtest.h>
#define USE_STD_SNPRINTF
#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>

#include <cstdlib>
#include <future>
#include <map>

#include "checker_fixture.h"
#include "cod_tools.h"
#include "readers/query_extraction.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {
namespace {

// One atom record of the database: its element (second letter small) and,
// when it has them, its six Bij.
struct RecordAtom {
  std::string element;
  std::vector<double> bij;
};

class CifNamesCrosscheck : public CheckRunTest {
 protected:
  // Writes every entry of the sample database as CIF into
  // <scratch>/LYRD/Working, as START does, and collects the atom records.
  void extractAll() {
    for (const fs::path& db : prepareExtraction(dir_)) {
      for (const std::string& line : fileLines(db)) {
        if (line.size() < 13 || line[0] == '*') continue;
        const std::string acc = line.substr(0, 8), code = line.substr(8, 5);
        if (!atoms_.count(acc)) order_.push_back(acc);
        std::vector<RecordAtom>& atoms = atoms_[acc];
        if (code[0] != 'G') continue;
        if (code[4] == '1') {
          std::string el = trim(line.substr(13, 2));
          if (el.size() == 2) el[1] = toLowerLetter(el[1]);
          atoms.push_back({el, {}});
        } else if (code[4] == '3' && line.size() > 18 && line[18] == '2' && !atoms.empty()) {
          for (std::size_t col = 21; col < 69; col += 8)
            atoms.back().bij.push_back(std::atof(line.substr(col, 8).c_str()));
        }
      }
    }
    extractEntries(dir_, order_, "2");
  }

  std::vector<std::string> order_;
  std::map<std::string, std::vector<RecordAtom>> atoms_;
};

TEST_F(CifNamesCrosscheck, EveryReaderGetsTheSameCellElementsAndBij) {
  extractAll();
  ASSERT_GE(order_.size(), 40u);
  // cif_fillcell starts slowly: six at a time.
  std::map<std::string, std::shared_future<int>> fillcell;
  std::vector<std::shared_future<int>> running;
  for (const std::string& acc : order_) {
    if (running.size() >= 6) running[running.size() - 6].wait();
    const std::string path = (dir_ / "LYRD" / "Working" / (acc + ".cif")).string();
    running.push_back(std::async(std::launch::async, [path] { return fillcellCount(path); }).share());
    fillcell[acc] = running.back();
  }
  int entriesWithBij = 0;
  for (const std::string& acc : order_) {
    SCOPED_TRACE(acc);
    const std::string path = (dir_ / "LYRD" / "Working" / (acc + ".cif")).string();
    gemmi::cif::Document doc = gemmi::cif::read_file(path);
    gemmi::cif::Block& block = doc.sole_block();
    const gemmi::SmallStructure st = gemmi::make_small_structure_from_block(block);

    // The cell by the name (gemmi) and by the operator list (cif_fillcell).
    ASSERT_NE(st.find_spacegroup(), nullptr) << st.spacegroup_hm;
    EXPECT_EQ(static_cast<int>(st.get_all_unit_cell_sites().size()), fillcell[acc].get());
    // Both names give the group of the operator list.
    const gemmi::SpaceGroup* byName = st.find_spacegroup();
    const std::string* hall = block.find_value("_space_group_name_Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(gemmi::symops_from_hall(gemmi::cif::as_string(*hall).c_str()).is_same_as(byName->operations()))
        << gemmi::cif::as_string(*hall);

    // Every atom's element is its record's.
    const std::vector<RecordAtom>& atoms = atoms_[acc];
    ASSERT_EQ(st.sites.size(), atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      EXPECT_EQ(st.sites[i].type_symbol, atoms[i].element) << st.sites[i].label;
      EXPECT_NE(st.sites[i].element, gemmi::El::X) << st.sites[i].label;
    }

    // Bij as the records give them, in the order of the atoms that carry them.
    std::vector<const RecordAtom*> withBij;
    for (const RecordAtom& a : atoms)
      if (!a.bij.empty()) withBij.push_back(&a);
    if (withBij.empty()) {
      EXPECT_TRUE(block.find_values("_atom_site_aniso_B_11").length() == 0);
      continue;
    }
    ++entriesWithBij;
    gemmi::cif::Table table =
        block.find("_atom_site_aniso_", {"label", "B_11", "B_22", "B_33", "B_12", "B_13", "B_23"});
    ASSERT_EQ(table.length(), withBij.size());
    for (std::size_t j = 0; j < withBij.size(); ++j)
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(gemmi::cif::as_number(table[static_cast<int>(j)][k + 1]), withBij[j]->bij[static_cast<std::size_t>(k)], 1e-9)
            << table[static_cast<int>(j)].str(0) << " B" << k;
  }
  // CR903250 gives Bij for its 17 atoms.
  EXPECT_GE(entriesWithBij, 1);
}

}  // namespace
}  // namespace lyrd::checkertest
