// Labels of the atom records: element and number joined read as their own
// element or as none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cif_values.h"
#include "importer_fixture.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::cif2orsdb {
namespace {

// The element a reader takes from a joined label: its first character, and
// the second too when that is a letter, in either case; "" for none.
std::string elementOfLabel(const std::string& label) {
  if (label.empty() || !isLetter(label[0])) return {};
  std::string symbol(1, toUpperLetter(label[0]));
  if (label.size() > 1 && isLetter(label[1])) symbol += toLowerLetter(label[1]);
  return elementNumber(symbol) > 0 ? symbol : std::string();
}

TEST(Labels, JoinedLabelsReadAsTheirOwnElementOrNone) {
  struct Case {
    const char* label;
    const char* type;
    const char* written;  // element and number joined
  };
  const std::vector<Case> cases = {
      {"H(o1)", "H", "H1o"},  // Ho1 would be holmium
      {"H(O)", "H", "H1O"},   // HO too; no digits: a running number in front
      {"H(Os)", "H", "H2Os"},
      {"C(A1)", "C", "C1A"},  // CA1 would be calcium
      {"Hn1", "H", "Hn1"},    // Hn is no element
      {"OW1", "O", "OW1"},    // nor is Ow
      {"Ca1", "Ca", "Ca1"},
      {"C1", "C", "C1"},
  };
  std::string text = std::string("data_labels\n") + kOrthorhombicCell +
                     "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                     "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (std::size_t i = 0; i < cases.size(); ++i)
    text += std::string(cases[i].label) + " " + cases[i].type + " 0.1 0.2 " + decimalsText(0.05 * static_cast<double>(i), 2) + "\n";
  std::string path = writeCifText("labels", text);
  Imported imp = runImporter(path);
  std::filesystem::remove(path);
  ASSERT_EQ(imp.status, 0) << imp.notes;
  std::vector<std::string> atoms = imp.kind('1');
  ASSERT_EQ(atoms.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string element = col(atoms[i], 14, 15), number = col(atoms[i], 16, 18);
    EXPECT_EQ(element, c.type) << c.label;
    EXPECT_EQ(element + number, c.written) << c.label;
    std::string read = elementOfLabel(element + number);
    EXPECT_TRUE(read.empty() || read == element) << c.label << " reads as " << read;
  }
  EXPECT_NE(imp.notes.find("label numbers written to begin with a digit, as the label would read as another "
                           "element: H(o1) -> H1o, H(O) -> H1O, H(Os) -> H2Os, C(A1) -> C1A"),
            std::string::npos)
      << imp.notes;
  EXPECT_EQ(imp.notes.find("Hn1 ->"), std::string::npos) << imp.notes;
  EXPECT_EQ(imp.notes.find("OW1 ->"), std::string::npos) << imp.notes;
}

}  // namespace
}  // namespace lyrd::cif2orsdb
