// Sessions of the checker through the session runner, as a user meets the
// window: surroundings of short cell edges and large cells, one site for
// images of one atom a few hundredths of an angstrom apart, the 300-atom
// question answered with Cancel, START after an unusable data folder, FIG
// only where there is something to draw, and the way back from the figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

class UserSessionTest : public CheckerSessionTest {
 protected:
  // Replays `script` on a fresh checker; the session stays for inspection.
  ScriptResult replay(const std::string& script) {
    out_.str("");
    session_ = ScriptSession();
    return runSessionScript(
        script, [](Platform& p) { return std::make_unique<LumetProgram>(p); }, out_, &session_);
  }
  LumetProgram& lumet() { return static_cast<LumetProgram&>(*session_.program); }
  const CrystalModel& m() { return lumet().model(); }
  bool shown(const char* name) { return lumet().form().isShown(name); }
  bool has(const char* list, const std::string& line) {
    const auto& items = lumet().form().listItems(list);
    return std::find(items.begin(), items.end(), line) != items.end();
  }
  bool anyStartsWith(const char* list, const std::string& prefix) {
    for (const auto& s : lumet().form().listItems(list))
      if (s.rfind(prefix, 0) == 0) return true;
    return false;
  }
  void copySample(const std::string& name) {
    fs::copy_file(sampleCifFolder() / name, working() / name,
                  fs::copy_options::overwrite_existing);
  }
  // The neighbours of atom i whose input atom is j, at distances within 0.0005 of d.
  int neighboursAt(int i, int j, float d) {
    int n = 0;
    for (const Neighbour& e : m().nb[static_cast<std::size_t>(i)])
      n += m().atom(e.atom).iAsym == j && std::fabs(e.dist - d) < 0.0005f;
    return n;
  }

  std::ostringstream out_;
  ScriptSession session_;
};

constexpr const char* kOpen = "answer D:\\LYRD\nclick Command11\n";

TEST_F(UserSessionTest, GraphiteGetsItsSurroundingsAndItsLayer) {
  copySample("1011060-graphite.cif");
  ScriptResult r = replay(std::string(kOpen) + "select File1 1011060-graphite.cif\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  // a = 2.47 A: 146 lattice translations, all built.
  EXPECT_FALSE(anyStartsWith("List2", "Surroundings not built"));
  EXPECT_EQ(m().noShift, 146);
  EXPECT_TRUE(anyStartsWith("List1", "NoAtomTotal = "));
  // C1: three bonds to C2 at 1.426 and six C1 at 2.470 (along a, b and a+b).
  const int c1 = m().atom(1).label() == "C1" ? 1 : 2;
  const int c2 = 3 - c1;
  EXPECT_EQ(neighboursAt(c1, c1, 2.470f), 6);
  int bonds = 0;
  for (const Neighbour& e : m().nb[static_cast<std::size_t>(c1)]) bonds += e.code == 'B';
  EXPECT_EQ(bonds, 3);
  EXPECT_GE(neighboursAt(c1, c2, 1.426f), 1);
  // One molecule, the layer, reaching across many cells.
  ASSERT_EQ(m().nMol, 1);
  EXPECT_GT(m().molecules[1].atoms.size(), 12u);
}

TEST_F(UserSessionTest, LargeCellsGetTheirWholeSurroundings) {
  copySample("2000334.cif");
  ScriptResult r = replay(std::string(kOpen) + "answer Y\nselect File1 2000334.cif\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(m().noAtomCell, 416);
  EXPECT_GT(m().noAtom, kAtomSlots);
  EXPECT_FALSE(has("List2", "Overflow: NoAtom > 2000"));
  EXPECT_TRUE(has("List1", "NoAtomTotal = " + std::to_string(m().noAtom)));
}

// The 300-atom question: Cancel declines as N does; an empty answer goes on.
TEST_F(UserSessionTest, CancelAtTheLongComputationQuestionMeansNo) {
  copySample("2000334.cif");
  struct Case {
    const char* answer;
    bool surroundings;
  };
  for (const Case& c : {Case{"cancel", false}, Case{"answer N", false}, Case{"answer", true}, Case{"answer Y", true}}) {
    SCOPED_TRACE(c.answer);
    ScriptResult r = replay(std::string(kOpen) + c.answer + "\nselect File1 2000334.cif\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    EXPECT_NE(out_.str().find("Computation needs a long time"), std::string::npos);
    EXPECT_EQ(m().noAtom > m().noAtomCell, c.surroundings);
    EXPECT_EQ(m().noShift > 0, c.surroundings);
  }
}

// Two images of F1 by y,x,-z, 0.042 A apart on the 30 A axes, are one site;
// F2, 0.085 A from its image, keeps two.
TEST_F(UserSessionTest, ImagesOfOneAtomAFewHundredthsApartAreOneSite) {
  put("special.cif",
      "data_special\n_cell_length_a 30\n_cell_length_b 30\n_cell_length_c 10\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'P 1 1 2'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\ny,x,-z\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nF1 F 0.997 -0.002 0\nF2 F 0.496 0.498 0.5\n");
  ScriptResult r = replay(std::string(kOpen) + "select File1 special.cif\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(has("List1", "NoAtom after Sym Matrix = 3"));
  ASSERT_EQ(m().noAtomCell, 3);
  EXPECT_EQ(m().atom(1).fract, (std::array<float, 3>{0.997f, 0.998f, 0}));  // the first image stays (in the cell)
  EXPECT_EQ(m().atom(2).label(), "F2");
  EXPECT_EQ(m().atom(3).label(), "F2");
}

TEST_F(UserSessionTest, StartAsksForTheDataFolderAgainWhenItIsUnusable) {
  put("a.cif", "data_a\n");
  // Cancelled at start-up: START asks again; a usable answer lists File 1.
  ScriptResult r = replay("cancel\nanswer D:\\LYRD\nclick Command11\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  const std::string t = out_.str();
  const auto first = t.find("フォルダーの名前をいれてください");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(t.find("フォルダーの名前をいれてください", first + 1), std::string::npos) << t;
  EXPECT_TRUE(shown("File1"));
  EXPECT_FALSE(shown("Command11"));
  EXPECT_EQ(lumet().form().listItems("File1"), std::vector<std::string>{"a.cif"});

  // A folder without Working, then Cancel at START: the start view stays,
  // START asks once more.
  r = replay("answer D:\\NOWHERE\ncancel\nclick Command11\nanswer D:\\LYRD\nclick Command11\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(shown("File1"));
  EXPECT_EQ(lumet().form().listItems("File1"), std::vector<std::string>{"a.cif"});
  r = replay("answer D:\\NOWHERE\ncancel\nclick Command11\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(shown("Command11"));
  EXPECT_TRUE(shown("Frame1"));
  EXPECT_FALSE(shown("File1"));
  EXPECT_TRUE(has("List2", "Press START to name the data folder again"));

  // A usable folder at start-up: START asks nothing.
  r = replay(kOpen);
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_TRUE(shown("File1"));
}

TEST_F(UserSessionTest, FigIsOfferedOnlyAfterARunWithAtoms) {
  put("x.dat", "something\n");
  put("cut.cif", "data_cut\n");
  copySample("1011060-graphite.cif");
  for (const char* name : {"x.dat", "cut.cif"}) {
    SCOPED_TRACE(name);
    // After a run with atoms FIG is there; a run that reads none takes it away.
    ScriptResult r = replay(std::string(kOpen) + "select File1 1011060-graphite.cif\nselect File1 " + name + "\n");
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    EXPECT_FALSE(shown("Command9"));
    r = replay(std::string(kOpen) + "select File1 " + name + "\nclick Command9\n");
    EXPECT_EQ(r.exitStatus, 2);  // FIG is hidden
  }
  ScriptResult r = replay(std::string(kOpen) + "select File1 cut.cif\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_NE(lumet().form().text("Text1").find("No atoms read: no figure."), std::string::npos);
  r = replay(std::string(kOpen) + "select File1 1011060-graphite.cif\nclick Command9\n");
  EXPECT_EQ(r.exitStatus, 0) << r.error;
}

TEST_F(UserSessionTest, BackFromTheFigureToFileOne) {
  copySample("1011060-graphite.cif");
  copySample("1000026-MgB2.cif");
  ScriptResult r = replay(std::string(kOpen) +
                          "select File1 1011060-graphite.cif\nclick Command9\nselect List4 CRYSTAL\n"
                          "answer 0.05\nclick Command6\ntick Timer1\nclick Command15\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  for (const char* c : {"File1", "List1", "List2", "Label8", "Command9", "Text1"}) EXPECT_TRUE(shown(c)) << c;
  for (const char* c : {"Picture1", "Frame3", "List4", "Label9", "Command12", "Command15", "Text5"})
    EXPECT_FALSE(shown(c)) << c;
  EXPECT_FALSE(lumet().form().control("Timer1").timerEnabled);
  EXPECT_EQ(lumet().form().text("Text1"), "Click one entry from File 1");

  // A second file is checked, and its figure drawn, in the same session.
  r = replay(std::string(kOpen) +
             "select File1 1011060-graphite.cif\nclick Command9\nclick Command15\nselect File1 1000026-MgB2.cif\n"
             "click Command9\nselect List4 CRYSTAL\n");
  ASSERT_EQ(r.exitStatus, 0) << r.error;
  EXPECT_EQ(lumet().form().text("Text4"), "1000026-MgB2.cif");
  EXPECT_TRUE(shown("Picture1"));
  EXPECT_TRUE(shown("Command15"));
  // Before FIG the way back is not shown.
  r = replay(std::string(kOpen) + "select File1 1011060-graphite.cif\nclick Command15\n");
  EXPECT_EQ(r.exitStatus, 2);
}

}  // namespace
}  // namespace lyrd::checkertest
