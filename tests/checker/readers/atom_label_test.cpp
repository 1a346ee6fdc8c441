// The bound on atom labels every reader applies as it stores an input atom:
// a label longer than 64 characters is cut, with one message naming the
// atom, and a whole run's report stays the size of its structure.
#include <filesystem>
#include <sstream>

#include "checker/readers/input_file.h"
#include "checker/readers/reader_support.h"
#include "checker/readers/std_reader.h"
#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

const std::string kLongLabel = "Mg" + std::string(150000, '7');

// A hexagonal MgB2 cell whose magnesium label is `label`.
std::string mgB2(const std::string& label) {
  return "data_MgB2\n"
         "_cell_length_a 3.086\n_cell_length_b 3.086\n_cell_length_c 3.524\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
         "_symmetry_space_group_name_H-M 'P 6/m m m'\n"
         "_chemical_formula_sum 'B2 Mg'\n"
         "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-y,x-y,z\n-x+y,-x,z\n-x,-y,z\ny,-x+y,z\nx-y,x,z\n"
         "y,x,-z\nx-y,-y,-z\n-x,-x+y,-z\n-y,-x,-z\n-x+y,y,-z\nx,x-y,-z\n-x,-y,-z\ny,-x+y,-z\nx-y,x,-z\n"
         "x,y,-z\n-y,x-y,-z\n-x+y,-x,-z\n-y,-x,z\n-x+y,y,z\nx,x-y,z\ny,x,z\nx-y,-y,z\n-x,-x+y,z\n"
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "_atom_site_type_symbol\n" +
         label + " 0 0 0 Mg\nB1 0.33333 0.66667 0.5 B\n";
}

std::vector<std::string> fileLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t countStartingWith(const std::vector<std::string>& items, const std::string& prefix) {
  std::size_t n = 0;
  for (const std::string& s : items) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

class AtomLabelTest : public CheckRunTest {};

TEST_F(AtomLabelTest, ALongLabelIsCutWithOneMessageByEveryReader) {
  struct Case {
    const char* reader;
    const char* ext;
    std::vector<std::string> lines;
    std::string kept;  // the label kept
  };
  const std::string cutNumber = std::string(62, '7');
  const Case cases[] = {
      {"CIF", "cif", fileLinesOf(mgB2(kLongLabel)), "Mg" + cutNumber},
      {"STD", "out", {"Atom = " + kLongLabel + " 0 0 0 1 1 1 a", "Atom = B1 .33333 .66667 .5 1 2 d"},
       "Mg" + cutNumber},
      {"STD, an element part alone", "out", {"Atom = " + std::string(70, 'X') + " 0 0 0"}, std::string(64, 'X')},
  };
  for (const Case& c : cases) {
    CleaMem(model());
    form().listClear("List2");
    run().inputExt = c.ext;
    InputLines input(c.lines);
    ASSERT_TRUE(readInputFile(run(), input)) << c.reader;
    const Atom& a = model().atom(1);
    EXPECT_EQ(a.label(), c.kept) << c.reader;
    EXPECT_EQ(a.label().size(), kMaxLabelLength) << c.reader;
    EXPECT_EQ(countStartingWith(list2(), "Label of atom "), 1u) << c.reader;
    EXPECT_TRUE(list2Has("Label of atom 1 cut to 64 characters : " + c.kept)) << c.reader;
  }
}

TEST_F(AtomLabelTest, LabelsWithinTheBoundAndCutsInsideACharacter) {
  Atom a;
  a.labelEl = "O ";
  a.labelNum = std::string(62, '1');
  EXPECT_FALSE(boundAtomLabel(run(), a, 3)) << "64 characters are kept whole";
  EXPECT_TRUE(list2().empty());
  // A label of two-byte characters is cut before the character the bound
  // would split, never inside it.
  a.labelEl = "O";
  a.labelNum = "";
  for (int i = 0; i < 40; ++i) a.labelNum += "\xC3\xA9";  // e acute
  EXPECT_TRUE(boundAtomLabel(run(), a, 3));
  EXPECT_EQ(a.label().size(), 63u);
  EXPECT_EQ(static_cast<unsigned char>(a.label().back()), 0xA9);
}

class AtomLabelRunTest : public CheckerSessionTest {};

TEST_F(AtomLabelRunTest, AReportWithACutLabelHasTheSizeOfItsStructure) {
  put("short.cif", mgB2("Mg1"));
  put("long.cif", mgB2(kLongLabel));
  open("optMaximum");
  check("short.cif");
  check("long.cif");
  const std::uintmax_t shortSize = fs::file_size(working() / "short.tlr");
  const std::uintmax_t longSize = fs::file_size(working() / "long.tlr");
  EXPECT_GT(model().noAtom, 2);
  // The cut label is 61 characters longer than "Mg1" on each line that names it.
  EXPECT_LT(longSize, 2 * shortSize) << shortSize << " and " << longSize;
  EXPECT_EQ(countStartingWith(list("List2"), "Label of atom 1 cut"), 1u);
}

}  // namespace
}  // namespace lyrd::checkertest
