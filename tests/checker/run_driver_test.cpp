// The checker's start-up and its runs as a user meets them: START, a click
// on a file, the first-line and input-type checks, the summary, the report
// sections by output mode, runs one after another, and the problems of the
// start-up (missing tables, no working folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

// Rock salt as record lines: name, formula, cell, Z, space group, two atoms.
std::string rockSaltJst() {
  // A record line is the eight-character entry code, a five-character record code and the data.
  // Blanks inside the data strings are part of the record's layout, so keep them when changing a
  // value.
  auto rec = [](const std::string& code, const std::string& data) { return "TS000001" + code + data + "\r\n"; };
  std::string s;
  s += rec("B0111", "Sodium chloride");
  s += rec("C0111", " Na-Cl");
  s += rec("D0110", "    5.6400    5.6400    5.6400     4");
  s += rec("D0130", "    90.000    90.000    90.000");
  s += rec("E0110", "     225  F M -3 M");
  s += rec("G0011", "Na1     0.00000 0.00000 0.00000         1.0000");
  s += rec("G0021", "Cl1     0.50000 0.50000 0.50000         1.0000");
  return s;
}

// Compares whole lines, leading and trailing blanks included, and gives lines.size() when nothing
// matches. EXPECT_LT against the size therefore means that the line is present.
std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

class RunDriverTest : public CheckerSessionTest {};

TEST_F(RunDriverTest, StartUpShowsTheTableVersionAndListsTheWorkingFolder) {
  // The file is put in place before open(), so that the folder listing made at start-up can show
  // it.
  put("A.jst", rockSaltJst());
  LumetProgram& p = open();
  const auto& files = p.form().listItems("File1");
  EXPECT_NE(std::find(files.begin(), files.end(), "A.jst"), files.end());
  EXPECT_TRUE(listHas("List1", "LUMET9 Version 9.4 (2010.04.08)"));
  bool version = false;
  // Only the start of the line is compared, because the rest depends on the element table in use.
  for (const auto& s : list("List1")) version |= s.rfind("Version of ATMDAT2.txt = ", 0) == 0;
  EXPECT_TRUE(version);
  EXPECT_EQ(p.form().text("Text1"), "Click one entry from File 1");
  EXPECT_FALSE(p.form().isShown("Frame1"));
}

TEST_F(RunDriverTest, ARunReadsChecksAndEndsWithTheSummary) {
  put("NACL.jst", rockSaltJst());
  LumetProgram& p = open();
  check("NACL.jst");
  EXPECT_EQ(model().noAtomIn, 2);
  // The F-centred cell repeats each of the two input atoms four times: 2 * 4 = 8.
  EXPECT_EQ(model().noAtomCell, 8);
  EXPECT_EQ(p.form().text("Text4"), "NACL.jst");
  EXPECT_EQ(p.form().text("Text7"), "Fm-3m");
  EXPECT_TRUE(listHas("List1", "Number of Input Atoms = 2"));
  EXPECT_TRUE(listHas("List1", "1 Na1  0  0  0"));
  EXPECT_TRUE(listHas("List1", "2 Cl1  0.5  0.5  0.5"));
  EXPECT_TRUE(listHas("List2", "No. of Short Bonds = 0"));
  EXPECT_TRUE(p.form().isShown("Command9"));
  EXPECT_EQ(p.form().text("Text1"), " To Show Figures,   Click Button 'FIG' ");
  std::vector<std::string> r = fileLines(working() / "NACL.tlr");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0], "LUMET Version 9.4 (2010.04.08)");
  std::size_t file = indexOf(r, "NACL.jst");
  ASSERT_LT(file, r.size());
  // The version line is at index 0, so the file name cannot be the first line and file - 1 is a
  // valid index.
  EXPECT_EQ(r[file - 1], " ");
  // Four NaCl units of 58.44 in a cell of 5.64 cubed = 179.4 cubic angstroms give 233.8 / (179.4 *
  // 0.6022) = 2.164.
  EXPECT_EQ(r[file + 1], "    Dc(editor) =  2.164 ");
  EXPECT_LT(indexOf(r, "    Check of Formula/Coordinates OK "), r.size());
  EXPECT_LT(indexOf(r, "    Number of Short Bonds =  0 "), r.size());
  // Rock salt raises no alarm: Na...Na at 3.988 is a normal cation-cation
  // distance, well above its DVW.
  EXPECT_LT(indexOf(r, "    Number of Warning Contacts =  0 "), r.size());
  // The report is listed in the working folder after the run.
  const auto& files = p.form().listItems("File1");
  EXPECT_NE(std::find(files.begin(), files.end(), "NACL.tlr"), files.end());
}

TEST_F(RunDriverTest, AMessageRecordedTwiceAppearsOnceInTheSummary) {
  // Two unknown labels of the same symbol.
  std::string jst = rockSaltJst();
  // The message names only the symbol, not the full label, so Zz1 and Zz2 give the same text.
  jst += "TS000001G0031Zz1     0.10000 0.10000 0.10000         1.0000\r\n";
  jst += "TS000001G0041Zz2     0.20000 0.20000 0.20000         1.0000\r\n";
  put("ZZ.jst", jst);
  open();
  check("ZZ.jst");
  int shown = 0;
  for (const auto& s : list("List2")) shown += s == "Error in Atom Label: Zz";
  // The list keeps each message as it is raised, 2 atoms * 2 = 4, while the summary in the report
  // writes equal texts once, indented by four blanks.
  EXPECT_EQ(shown, 4);  // twice per atom
  std::vector<std::string> r = fileLines(working() / "ZZ.tlr");
  EXPECT_EQ(std::count(r.begin(), r.end(), "    Error in Atom Label: Zz"), 1);
}

TEST_F(RunDriverTest, CifFirstLineCheck) {
  // Lines that are empty, hold one or two blanks or start with # are passed over, so data_GOOD is
  // the first line that counts.
  put("GOOD.cif", "\r\n \r\n  \r\n# a comment\r\ndata_GOOD\r\n_cell_length_a 5\r\n");
  put("BAD.cif", "loop_\r\n_atom_site_label\r\n");
  open();
  check("GOOD.cif");
  EXPECT_TRUE(listHas("List1", "Record = data_GOOD"));
  EXPECT_TRUE(fs::exists(working() / "GOOD.tlr"));
  check("BAD.cif");
  EXPECT_TRUE(listHas("List1", "Record = loop_"));
  EXPECT_TRUE(listHas("List2", "First line must be 'data_' card"));
  EXPECT_TRUE(listHas("List2", "Input Data Type Error : loop_"));
  // The run stops at the first-line check, before a report is created.
  EXPECT_FALSE(fs::exists(working() / "BAD.tlr"));
}

TEST_F(RunDriverTest, UnknownExtensionsStopAndLeaveAnyReportUntouched) {
  // The comment and the blank line are skipped, so the type error quotes the third line.
  put("X.dat", "* comment\r\n \r\nfirst line\r\n");
  put("X.tlr", "an earlier report\r\n");
  put("Y.tlr", "keep me\r\n");
  open();
  check("X.dat");
  EXPECT_TRUE(listHas("List2", "Input Data Type Error : first line"));
  // The input error comes before the report is opened, so a report of the same name from an
  // earlier run keeps its content.
  EXPECT_EQ(slurpFile(working() / "X.tlr"), "an earlier report\r\n");
  // A report clicked is shown in the report view, not read as input.
  check("Y.tlr");
  EXPECT_FALSE(listHas("List2", "Input Data Type Error : keep me"));
  EXPECT_EQ(program_->form().text("Text8"), "keep me");
  EXPECT_EQ(slurpFile(working() / "Y.tlr"), "keep me\r\n");
}

TEST_F(RunDriverTest, AFileOfBlanksAndCommentsGoesThroughTheWholeRun) {
  // The extension is as unknown as that of X.dat, but the type error is raised by a line with
  // content. With none here, the run goes on to the end with zero atoms and still writes its
  // report.
  put("E.dat", "* only comments\r\n \r\n\r\n");
  open();
  check("E.dat");
  EXPECT_EQ(model().noAtomIn, 0);
  EXPECT_TRUE(fs::exists(working() / "E.tlr"));
  EXPECT_TRUE(listHas("List2", "No Atoms read in; skip check on Formula/Coordinates"));
}

TEST_F(RunDriverTest, EachRunStartsFromAnEmptyModel) {
  put("NACL.jst", rockSaltJst());
  put("E.dat", "\r\n");
  open();
  check("NACL.jst");
  // These two assertions make sure the first run really left values behind. Without them the zeros
  // expected after the second run would prove nothing.
  ASSERT_GT(model().noEquivPos, 0);
  ASSERT_GT(model().dcEditor, 0);
  check("E.dat");
  EXPECT_EQ(model().noAtomIn, 0);
  EXPECT_EQ(model().noEquivPos, 0);
  EXPECT_EQ(model().zValue, 0);
  EXPECT_EQ(model().dcEditor, 0);
  EXPECT_TRUE(model().shortBonds.empty());
  // The trailing blank is part of the message. An entry left from the first run would claim a
  // check that the empty file never had.
  EXPECT_EQ(std::count(model().errList.begin(), model().errList.end(), "Check of Formula/Coordinates OK "), 0);
}

TEST_F(RunDriverTest, ReportSectionsFollowTheOutputMode) {
  put("NACL.jst", rockSaltJst());
  struct Mode {
    const char* button;
    // The modes are not cumulative: symmetry and cell atoms are written in standard mode only,
    // corners and orthogonal coordinates in maximum mode only.
    bool heading, symmetry, cellAtoms, corners, orthogonal;
  } modes[] = {
      {"optNoOutput", false, false, false, false, false},
      {"optMinimum", true, false, false, false, false},
      {"optStandard", true, true, true, false, false},
      {"optMaximum", true, false, false, true, true},
  };
  for (const Mode& mode : modes) {
    // Each mode starts without a report, so a section written in the previous mode cannot be taken
    // for one of this mode.
    fs::remove(working() / "NACL.tlr");
    open(mode.button);
    check("NACL.jst");
    std::vector<std::string> r = fileLines(working() / "NACL.tlr");
    SCOPED_TRACE(mode.button);
    // Matches the start of a line, since several of these lines go on with a value.
    auto has = [&r](const std::string& prefix) {
      for (const auto& s : r)
        if (s.rfind(prefix, 0) == 0) return true;
      return false;
    };
    EXPECT_EQ(has("LUMET Version 9.4"), mode.heading);
    // The space group and the short bond count are expected in all four modes, even with no output
    // chosen.
    EXPECT_TRUE(has(" Space Group = Fm-3m"));
    EXPECT_EQ(has(" Number of symmetry operations = "), mode.symmetry);
    EXPECT_EQ(has("List of all Atoms in Unit Cell"), mode.cellAtoms);
    EXPECT_EQ(has(" Orthogonal Coordinates of Unit Cell Corners "), mode.corners);
    EXPECT_EQ(has("Orthogonal Coordinates of All Atoms registered "), mode.orthogonal);
    EXPECT_TRUE(has("    Number of Short Bonds = "));
  }
}

// A P1 cell of `n` carbon atoms on a grid 2 A apart.
std::string gridCif(int n) {
  // The only symmetry operation is x,y,z, so the cell holds exactly the n atoms listed.
  std::string s =
      "data_grid\r\n_chemical_formula_moiety 'C'\r\n_cell_length_a 20\r\n_cell_length_b 20\r\n"
      "_cell_length_c 20\r\n_cell_angle_alpha 90\r\n_cell_angle_beta 90\r\n_cell_angle_gamma 90\r\n"
      "_symmetry_equiv_pos_as_xyz x,y,z\r\nloop_\r\n_atom_site_label\r\n_atom_site_fract_x\r\n"
      "_atom_site_fract_y\r\n_atom_site_fract_z\r\n";
  for (int i = 0; i < n; ++i) {
    char line[64];
    // The digits of i give the grid place: units for x, tens for y, hundreds for z, in steps of
    // 0.1 * 20 = 2 A. For i = 300 the line is "C301 0.00 0.00 0.30". Places stay distinct and
    // inside the cell up to n = 1000.
    std::snprintf(line, sizeof line, "C%d %.2f %.2f %.2f\r\n", i + 1, (i % 10) * 0.1, (i / 10 % 10) * 0.1,
                  (i / 100) * 0.1);
    s += line;
  }
  return s + "\r\n";
}

TEST_F(RunDriverTest, ABondRangeThatIsNoPositiveNumberBecomesFive) {
  put("NACL.jst", rockSaltJst());
  // 301 atoms is just over the limit of 300 above which the program asks about the surroundings.
  put("GRID.cif", gridCif(301));
  LumetProgram& p = open();
  // Both runs use the same window, so the text must survive the first run for the second to meet
  // it.
  p.form().setText("txtBondSearch", "abc");
  // Fewer than 300 atoms: the surroundings are built and the range is
  // theirs; the box is left alone.
  check("NACL.jst");
  EXPECT_FLOAT_EQ(model().dmax, 5.5f);  // Na's metallic radius is above 1.7
  EXPECT_EQ(p.form().text("txtBondSearch"), "abc");
  // 301 atoms and N at the prompt: the range would be the box's.
  platform_->queueAnswer(std::string("N"));
  // The answer has to be queued before this call, because the question comes up during the run.
  check("GRID.cif");
  EXPECT_EQ(model().noAtomCell, 301);
  // Equal to the number of atoms in the cell: after N no surrounding atoms were added.
  EXPECT_EQ(model().noAtom, 301);
  EXPECT_FLOAT_EQ(model().dmax, 5.0f);
  EXPECT_EQ(p.form().text("txtBondSearch"), "5.0");
  EXPECT_TRUE(listHas("List2", "Bond search range 'abc' is not a positive number; 5.0 is used"));
  // The replacement range is really used in the search: the next grid atom is 2 A away, well
  // within 5.
  EXPECT_GT(model().nb[1].size(), 0u);
}

class StartUpProblemTest : public CheckerSessionTest {};

TEST_F(StartUpProblemTest, MissingElementDataIsSaidAndTheWindowStaysUsable) {
  // Removed before open(), because the element data are read at start-up.
  fs::remove(dir_ / "ATMDAT2.txt");
  put("NACL.jst", rockSaltJst());
  LumetProgram& p = open();
  bool said = false;
  for (const auto& s : list("List2")) said |= s.find("ATMDAT2.txt") != std::string::npos;
  EXPECT_TRUE(said);
  // A run without the table must still reach its end, where Command9 is shown, and Command1 must
  // still close the window.
  check("NACL.jst");
  EXPECT_TRUE(p.form().isShown("Command9"));
  EXPECT_TRUE(p.form().click("Command1"));
  EXPECT_TRUE(p.form().closed());
}

TEST_F(StartUpProblemTest, AFolderWithoutWorkingIsNamed) {
  // Takes the Working folder away together with its parent before start-up. The program must then
  // name the folder in List2 and show an empty file list.
  fs::remove_all(dir_ / "LYRD");
  open();
  bool said = false;
  for (const auto& s : list("List2")) said |= s.find("LYRD\\Working") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_TRUE(program_->form().listItems("File1").empty());
}

}  // namespace
}  // namespace lyrd::checkertest
