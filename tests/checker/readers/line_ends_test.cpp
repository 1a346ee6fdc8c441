// Files as other systems write them: CR-only line ends and a UTF-8
// byte-order mark are read as LF files are, in every reader (gemmi's CIF
// path, the query program's own CIF layout, record lines, STD reports); and
// after a CIF syntax error the line reader takes the volume and densities
// that gemmi's reader takes, so their checks run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "checker_session.h"
#include "test_folders.h"

namespace lyrd::checkertest {
namespace {

bool hasMessage(const CrystalModel& m, const std::string& text) {
  return std::find(m.errList.begin(), m.errList.end(), text) != m.errList.end();
}

std::string withLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') out += end;
    else out += text[i];
  }
  return out;
}

// The first line where two texts part.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  for (int n = 1;; ++n) {
    const bool more = static_cast<bool>(std::getline(x, l)), other = static_cast<bool>(std::getline(y, m));
    if (!more && !other) return "no difference";
    if (l != m || more != other) return "line " + std::to_string(n) + ":\n" + l + "\n" + m;
  }
}

class LineEndsTest : public CheckerSessionTest {
 protected:
  // The report of `name` after one run, its date and time masked.
  std::string reportOf(const std::string& name) {
    if (!program_) open();
    check(name);
    std::string stem = name.substr(0, name.rfind('.'));
    static const std::regex stamp("(Date|Time): [0-9/:]+");
    return std::regex_replace(slurpFile(working() / (stem + ".tlr")), stamp, "-");
  }
};

TEST_F(LineEndsTest, CrOnlyAndAByteOrderMarkReadAsLf) {
  extractEntries();  // CR903235 as .out, .cif (our own layout) and .jst
  fs::copy_file(sampleCifFolder() / "1000026-MgB2.cif", working() / "mgb2.cif");
  for (const char* name : {"CR903235.cif", "CR903235.jst", "CR903235.out", "mgb2.cif"}) {
    SCOPED_TRACE(name);
    const std::string text = slurpFile(working() / name);
    const std::string ext = fs::path(name).extension().string();
    const std::string reference = reportOf(name);
    ASSERT_TRUE(program_->lastRunRead());
    const std::string cr = withLineEnds(text, "\r");
    const struct {
      const char* what;
      std::string bytes;
    } variants[] = {{"cr", cr}, {"bom", "\xEF\xBB\xBF" + text}, {"bom_cr", "\xEF\xBB\xBF" + cr}};
    for (const auto& v : variants) {
      const std::string variant = std::string(v.what) + ext;
      put(variant, v.bytes);
      std::string report = reportOf(variant);
      EXPECT_TRUE(program_->lastRunRead()) << v.what;
      // The report names its file: the rest is the same, line for line.
      const std::string stem = fs::path(name).stem().string();
      report = std::regex_replace(report, std::regex("\\\\" + std::string(v.what) + "\\."), "\\" + stem + ".");
      report = std::regex_replace(report, std::regex("\n" + std::string(v.what) + "\\."), "\n" + stem + ".");
      EXPECT_TRUE(report == reference) << v.what << "\n" << firstDifference(report, reference);
    }
  }
}

TEST_F(LineEndsTest, CodToolsReadsTheSameCellFromEachForm) {
  // The independent reader: cod-tools' cif_filter takes each form of the
  // file and gives the cell the checker read.
  if (std::system("command -v cif_filter > /dev/null 2>&1") != 0) GTEST_SKIP() << "cod-tools' cif_filter is not installed";
  const std::string text = slurpFile(sampleCifFolder() / "1000026-MgB2.cif");
  for (const std::string& bytes : {withLineEnds(text, "\r"), "\xEF\xBB\xBF" + text}) {
    put("form.cif", bytes);
    if (!program_) open();
    check("form.cif");
    const std::string out = (working() / "form.out.txt").string();
    ASSERT_EQ(std::system(("cif_filter " + (working() / "form.cif").string() + " > " + out + " 2>/dev/null").c_str()),
              0);
    std::smatch a;
    const std::string filtered = slurpFile(out);
    ASSERT_TRUE(std::regex_search(filtered, a, std::regex("_cell_length_a\\s+([0-9.]+)")));
    EXPECT_NEAR(model().cellA, std::stof(a[1].str()), 1e-4);
    EXPECT_GT(model().noAtomIn, 0);
  }
}

// A CIF that gemmi refuses (an unclosed quote), with a volume and densities.
std::string syntaxErrorCif(const std::string& volume, const std::string& densities) {
  return "data_se\n_publ_section_title 'unclosed\n"
         "_cell_length_a 4.3662\n_cell_length_b 4.3662\n_cell_length_c 4.9536\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n" +
         volume + "_cell_formula_units_Z 1\n_chemical_formula_sum 'Se3'\n" + densities +
         "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "Se1 0.2254 0 0.3333\nSe2 0 0.2254 0.6667\nSe3 0.7746 0.7746 0\n";
}

TEST_F(LineEndsTest, AfterASyntaxErrorTheVolumeAndDensitiesAreTakenAndChecked) {
  put("se.cif", syntaxErrorCif("_cell_volume 81.78(3)\n",
                               "_exptl_crystal_density_meas 4.80\n_exptl_crystal_density_diffrn 4.810\n"
                               "_exptl_crystal_density_calc 9.99\n"));
  open();
  check("se.cif");
  const CrystalModel& m = model();
  ASSERT_TRUE(listHas("List2", "The file is read line by line"));
  EXPECT_FLOAT_EQ(m.volAuth, 81.78f);
  EXPECT_FLOAT_EQ(m.dmAuthor, 4.80f);
  EXPECT_FLOAT_EQ(m.dcAuthor, 4.81f) << "diffrn stands before calc";
  EXPECT_TRUE(hasMessage(m, "Cell Volume Check OK ")) << m.errList.size();
  EXPECT_TRUE(hasMessage(m, "Density Check OK "));
  for (const std::string& e : m.errList) {
    EXPECT_EQ(e.find("not given"), std::string::npos) << e;
    EXPECT_EQ(e.find("not reported"), std::string::npos) << e;
  }

  // The value on the line after the name, and Dc alone.
  put("next.cif", syntaxErrorCif("_cell_volume\n  81.78\n", "_exptl_crystal_density_calc 4.81\n"));
  check("next.cif");
  EXPECT_FLOAT_EQ(model().volAuth, 81.78f);
  EXPECT_TRUE(hasMessage(model(), "Cell Volume Check OK "));
  EXPECT_TRUE(hasMessage(model(), "Check with D(calc) OK "));

  // What cannot be taken is named as not read, never as not given.
  put("unread.cif", syntaxErrorCif("_cell_volume about_82\n", "_exptl_crystal_density_meas heavy\n"));
  check("unread.cif");
  EXPECT_TRUE(hasMessage(model(), "Cell Volume not read: _cell_volume 'about_82'"));
  EXPECT_TRUE(hasMessage(model(), "Cell Volume not read; skip check on Cell Volume"));
  EXPECT_TRUE(hasMessage(model(), "Dm not read: _exptl_crystal_density_meas 'heavy'"));
  EXPECT_TRUE(hasMessage(model(), "Measured Density not read"));
  EXPECT_TRUE(hasMessage(model(), "Dm, Dc not read, Density Check Skipped"));
  for (const std::string& e : model().errList) EXPECT_EQ(e.find("not given"), std::string::npos) << e;

  // "?" is no value: not given, as the gemmi reader says too.
  put("unknown.cif", syntaxErrorCif("_cell_volume ?\n", ""));
  check("unknown.cif");
  EXPECT_TRUE(hasMessage(model(), "Cell Volume not given; skip check on Cell Volume"));
}

}  // namespace
}  // namespace lyrd::checkertest
