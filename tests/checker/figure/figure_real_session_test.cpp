// The figure and the report view on real structures, through the session
// runner as a user clicks them: picks against the typed form and a torsion
// against gemmi's, labels on the 1,192-point picture of a large cell, the
// legend of what is drawn, Save picture, a report read in the window, and
// the mends of the way back from the figure (a second file's figure starts
// clean; File 1 lists files copied in meanwhile).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "checker/figure/figure_labels.h"
#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

// What is left of a scripted run: its result, its transcript and the session that still owns the
// program. A test can therefore look into the form and the figure after the script has ended. The
// references handed out point into that program, so the Replay must outlive them.
struct Replay {
  ScriptResult result;
  std::string transcript;
  ScriptSession session;
  // The cast is unchecked. It holds because the factories in this file build nothing but a
  // LumetProgram.
  LumetProgram& program() { return static_cast<LumetProgram&>(*session.program); }
  const FigureState& state() { return program().figure().state(); }
  const Form& form() { return program().form(); }
  const DisplayList& picture() { return form().control("Picture1").picture; }
};

class FigureRealSessionTest : public CheckerSessionTest {
 protected:
  // copy_file without options throws if the target exists, so a test can copy each sample into its
  // working folder just once.
  void copySample(const char* name) { fs::copy_file(sampleCifFolder() / name, working() / name); }
  // Each call builds a new program and first answers the folder prompt and clicks START, so
  // scripts begin after that point. Replays in one test share nothing but the files in the working
  // folder; what an earlier one wrote is there for the next.
  Replay replay(const std::string& script) {
    Replay r;
    std::ostringstream out;
    r.result = runSessionScript(
        "answer D:\\LYRD\nclick Command11\n" + script,
        [](Platform& p) { return std::make_unique<LumetProgram>(p); }, out, &r.session);
    r.transcript = out.str();
    return r;
  }
  // The added newline ties the match to the end of a transcript line, so a longer line that merely
  // begins with the text does not count.
  static bool has(const std::string& transcript, const std::string& line) {
    return transcript.find(line + "\n") != std::string::npos;
  }
};

// Turns point j, counted from 1, into a script line that clicks it. The point command takes whole
// pixels only, so the position is rounded: 240.4 becomes 240. With extend the atom joins the picks
// already made instead of starting a new set.
std::string pointAt(const FigureState& s, int j, bool extend = false) {
  return "point Picture1 " + std::to_string(static_cast<int>(std::lround(s.xPix[static_cast<std::size_t>(j)]))) + " " +
         std::to_string(static_cast<int>(std::lround(s.yPix[static_cast<std::size_t>(j)]))) +
         (extend ? " shift" : "") + "\n";
}

// A box may be written many times in a run; the last match wins, which is the text the user ends
// up seeing. "Text5= Angle ..." yields "Angle ...", and a box that was never written yields an
// empty string.
std::string lastText(const std::string& transcript, const std::string& box) {
  std::string found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(box + "= ", 0) == 0) found = line.substr(box.size() + 2);
  return found;
}

// gemmi's torsion of four orthogonal positions, in degrees ("" when python3-gemmi is missing).
std::string gemmiTorsion(const CrystalModel& m, const std::vector<int>& atoms) {
  std::ostringstream code;
  code.precision(9);
  code << "import gemmi, math\np = [";
  // The comma after the last position is harmless, as Python allows it in a list.
  for (int a : atoms) code << "gemmi.Position(" << m.atom(a).orth.x << "," << m.atom(a).orth.y << "," << m.atom(a).orth.z << "),";
  code << "]\nprint('%.2f' % math.degrees(gemmi.calculate_dihedral(*p)))\n";
  // The process number in the name keeps test programs running side by side from overwriting each
  // other's script.
  const fs::path script = fs::temp_directory_path() / ("lyrd_torsion_" + std::to_string(::getpid()) + ".py");
  {
    // The inner block closes the stream, so the whole script is on disk before Python opens it.
    std::ofstream out(script);
    out << code.str();
  }
  FILE* pipe = ::popen(("/usr/bin/python3 " + script.string() + " 2>/dev/null").c_str(), "r");
  std::string text;
  if (pipe) {
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    // A failed import ends Python with a nonzero status. Whatever was read is then dropped, and
    // the caller sees the empty string that means no gemmi.
    if (::pclose(pipe) != 0) text.clear();
  }
  fs::remove(script);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A chain a-b-c-d of bonded atoms among the crystal view's points, each of
// which a click on its centre picks.
std::vector<int> pickableChain(const CrystalModel& m, const FigurePanel& panel) {
  const FigureState& s = panel.state();
  // The range is tested first, so the arrays are not indexed with a neighbour that is not among
  // the points. Asking the panel what lies at the point's own centre then rules out atoms hidden
  // behind others, which a click could not reach.
  auto pickable = [&](int j) {
    return j >= 1 && j <= s.nAtW && s.drawnW[static_cast<std::size_t>(j)] &&
           panel.pointAt(s.xPix[static_cast<std::size_t>(j)], s.yPix[static_cast<std::size_t>(j)]) == j;
  };
  // The same number serves here as point of the figure and as atom of the model, so the search
  // needs a view in which the two agree, as the crystal view does. Neighbours with a code other
  // than 'B' are passed over.
  auto bonded = [&](int a) {
    std::vector<int> out;
    for (const Neighbour& n : m.nb[static_cast<std::size_t>(a)])
      if (n.code == 'B' && pickable(n.atom)) out.push_back(n.atom);
    return out;
  };
  // Takes the first chain found, trying start atoms in rising order. The checks on c and d stop
  // the walk from turning back or closing a ring of three, since a torsion needs four different
  // atoms.
  for (int a = 1; a <= s.nAtW; ++a) {
    if (!pickable(a)) continue;
    for (int b : bonded(a))
      for (int c : bonded(b)) {
        if (c == a) continue;
        for (int d : bonded(c))
          if (d != b && d != a) return {a, b, c, d};
      }
  }
  return {};
}

TEST_F(FigureRealSessionTest, PicksGiveTheTypedMeasurementsAndTheTorsionIsGemmis) {
  copySample("2010787.cif");
  // The view is turned 25 degrees about x before anything is picked. All three replays start with
  // this same script, so pixels read from the first one hold for the others.
  const std::string view = "select File1 2010787.cif\nclick Command9\nselect List4 CRYSTAL\nanswer 25\nclick Command3\n";
  Replay first = replay(view);
  ASSERT_EQ(first.result.exitStatus, 0) << first.result.error;
  const std::vector<int> chain = pickableChain(first.program().model(), first.program().figure());
  ASSERT_EQ(chain.size(), 4u) << "no bonded chain of four atoms to pick";
  const FigureState& s = first.state();
  std::string picks, typed;
  std::string numbers;
  // For a chain 3-7-9-12 the picks are four clicks, the last three with Shift, and the typed
  // answers are 3-7, 3-7-9 and 3-7-9-12. Command13 switches between on and off, so the first two
  // measurements need a second click before the next one asks again. The last stays on, which
  // leaves the torsion in Text5.
  for (std::size_t i = 0; i < chain.size(); ++i) {
    picks += pointAt(s, chain[i], i > 0);
    numbers += (i ? "-" : "") + std::to_string(chain[i]);
    if (i > 0) typed += "answer " + numbers + "\nclick Command13\n" + (i < 3 ? "click Command13\n" : "");
  }
  Replay picked = replay(view + picks);
  Replay asked = replay(view + typed);
  ASSERT_EQ(picked.result.exitStatus, 0) << picked.result.error;
  ASSERT_EQ(asked.result.exitStatus, 0) << asked.result.error;
  const std::string torsion = lastText(picked.transcript, "Text5");
  EXPECT_EQ(torsion, lastText(asked.transcript, "Text5"));
  // Two empty or otherwise equal texts would pass the comparison above, so this makes sure that a
  // torsion was really measured.
  ASSERT_EQ(torsion.rfind("Torsion ", 0), 0u) << torsion;
  // The distance and the angle on the way agree as well.
  for (const char* kind : {"Text5= Distance ", "Text5= Angle "}) {
    // The first line of each kind is taken from both transcripts and compared up to its end, atom
    // names, value and unit included.
    const std::size_t p = picked.transcript.find(kind), a = asked.transcript.find(kind);
    ASSERT_NE(p, std::string::npos) << kind;
    ASSERT_NE(a, std::string::npos) << kind;
    EXPECT_EQ(picked.transcript.substr(p, picked.transcript.find('\n', p) - p),
              asked.transcript.substr(a, asked.transcript.find('\n', a) - a));
  }
  const std::string gemmi = gemmiTorsion(picked.program().model(), chain);
  // The comparison of picks with typed input has already run by now, so a machine without gemmi
  // still gets that part of the test.
  if (gemmi.empty()) GTEST_SKIP() << "python3-gemmi is not installed: the torsion was not checked against gemmi";
  // The value follows the last " = ", and stod stops at the blank before the unit: "... = -90 Deg"
  // gives -90.
  const double ours = std::stod(torsion.substr(torsion.rfind(" = ") + 3));
  // The script prints gemmi's angle with two decimals, which can be off by 0.005. A limit of 0.011
  // leaves room for a rounding of the same size on our side. The sign is compared too, so a
  // torsion of the wrong hand fails.
  EXPECT_NEAR(ours, std::stod(gemmi), 0.011) << torsion << " against gemmi " << gemmi;
}

TEST_F(FigureRealSessionTest, NoTwoLabelsOverlapOnThePictureOfALargeCell) {
  copySample("2000334.cif");
  // Check4 switches the legend on and the scale is set to 2, so the labels share the picture with
  // the legend's texts.
  Replay r = replay("answer Y\nselect File1 2000334.cif\nclick Command9\nselect List4 CRYSTAL\nclick Check2\n"
                    "click Check4\nanswer 2\nclick Command2\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  const FigureState& s = r.state();
  ASSERT_EQ(s.nAtW, 1192) << "the large cell fills every point";
  std::vector<TextBox> labels;
  // Only atom labels are wanted. Legend rows are known by their "  r " or by their fixed wording,
  // cell corners by being "0" or one letter followed by a blank.
  for (const DrawOp& op : r.picture().ops())
    if (op.kind == DrawOp::Kind::Text && op.text.find("  r ") == std::string::npos && op.text != "bond" &&
        op.text != "cell edge" && op.text != "0" && !(op.text.size() == 2 && op.text[1] == ' '))  // not a corner
      labels.push_back(textBoxAt(op.x1, op.y1, op.text));
  // With few or no labels the overlap count would be zero without proving anything.
  ASSERT_GT(labels.size(), 100u);
  int overlapping = 0;
  // Starting j after i compares each pair once and no label with itself.
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) overlapping += overlaps(labels[i], labels[j]) ? 1 : 0;
  EXPECT_EQ(overlapping, 0);
  // The loop condition includes the count, so this second pass runs only after a failure, to
  // report where the clashing boxes lie.
  for (std::size_t i = 0; i < labels.size() && overlapping; ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      if (overlaps(labels[i], labels[j]))
        ADD_FAILURE() << labels[i].left << "," << labels[i].top << " " << labels[j].left << "," << labels[j].top;
  // Those left out are counted in Text6.
  ASSERT_GT(s.labelsLeftOut, 0);
  // The count must be above zero for this text to be tested at all, hence the assertion before it.
  EXPECT_EQ(r.form().text("Text6"), " " + std::to_string(s.labelsLeftOut) + " labels left out (no free place)");
  EXPECT_TRUE(r.form().isShown("Text6"));
  std::cout << labels.size() << " labels drawn, " << s.labelsLeftOut << " left out\n";
}

TEST_F(FigureRealSessionTest, TheLegendListsExactlyTheElementsDrawn) {
  copySample("1100772.cif");
  Replay r = replay("answer N\nselect File1 1100772.cif\nclick Command9\nselect List4 CRYSTAL\nclick Check4\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  const CrystalModel& m = r.program().model();
  // One set comes from the model by way of the points drawn, the other from the texts on the
  // picture. Equality catches a missing element as well as a surplus one.
  std::set<std::string> drawn, listed;
  for (int j = 1; j <= r.state().nAtW; ++j)
    if (r.state().drawnW[static_cast<std::size_t>(j)])
      drawn.insert(r.program().elements().entry(m.atom(r.state().atW[static_cast<std::size_t>(j)]).atomElem)->elemSymbol);
  for (const DrawOp& op : r.picture().ops())
    if (op.kind == DrawOp::Kind::Text && op.text.find("  r ") != std::string::npos) {
      // A set would swallow a repeated row silently, so the result of the insertion is checked:
      // false means the element was listed before. A row "N  r 0.7 A" is stored as "N".
      EXPECT_TRUE(listed.insert(op.text.substr(0, op.text.find("  r "))).second) << "twice: " << op.text;
    }
  EXPECT_EQ(listed, drawn);
  // Guards against a picture with so few elements that the comparison says little.
  EXPECT_GE(drawn.size(), 3u);
}

TEST_F(FigureRealSessionTest, SavePictureProposesTheInputsNameInTheWorkingFolder) {
  copySample("1000026-MgB2.cif");
  const std::string view = "select File1 1000026-MgB2.cif\nclick Command9\nselect List4 CRYSTAL\n";
  // The transcript shows a prompt as title, question and proposed answer. The proposal is the
  // input's name with .png in place of .cif.
  const std::string prompt = "prompt| Save picture | Save the picture as (a name ending in .png or .svg) | "
                             "D:\\LYRD\\Working\\1000026-MgB2.png";
  // Cancel must come before the empty answer. Both replays use the same folder, and the second one
  // creates the very file whose absence is checked here.
  Replay cancelled = replay(view + "cancel\nclick Command17\n");
  ASSERT_EQ(cancelled.result.exitStatus, 0) << cancelled.result.error;
  EXPECT_TRUE(has(cancelled.transcript, prompt)) << cancelled.transcript;
  EXPECT_FALSE(fs::exists(working() / "1000026-MgB2.png"));
  // An empty answer accepts the proposed name; it is not a cancel.
  Replay empty = replay(view + "answer\nclick Command17\n");
  EXPECT_TRUE(has(empty.transcript, "Text5=  Saved 1000026-MgB2.png")) << empty.transcript;
  EXPECT_TRUE(fs::exists(working() / "1000026-MgB2.png"));
  // A name without an ending gets .png, while .SVG in capitals is recognised and kept as typed.
  Replay named = replay(view + "answer D:\\LYRD\\Working\\mine\nclick Command17\nanswer D:\\LYRD\\Working\\b.SVG\nclick Command17\n");
  EXPECT_TRUE(fs::exists(working() / "mine.png"));
  EXPECT_TRUE(fs::exists(working() / "b.SVG"));
  // A folder that does not exist makes the save fail. Text5 then points to the warnings, and List2
  // names the full path.
  Replay failed = replay(view + "answer D:\\LYRD\\NoSuchFolder\\x.png\nclick Command17\n");
  EXPECT_TRUE(has(failed.transcript, "Text5=  Not saved: see the warnings ")) << failed.transcript;
  EXPECT_NE(failed.transcript.find("List2| The picture was not saved as D:\\LYRD\\NoSuchFolder\\x.png: "),
            std::string::npos);
}

TEST_F(FigureRealSessionTest, AReportClickedInFileOneIsShownWholeAndNotCheckedAgain) {
  copySample("1000026-MgB2.cif");
  // The first selection runs the check, which writes the .tlr; the second opens that report in
  // Text8. Find is then clicked four times: cancelled, answered with nothing, and twice given the
  // same text.
  Replay r = replay("select File1 1000026-MgB2.cif\nselect File1 1000026-MgB2.tlr\ndump Text8\n"
                    "cancel\nclick Command18\nanswer\nclick Command18\nanswer number of\nclick Command18\ndump Text8\n"
                    "answer number of\nclick Command18\ndump Text8\nclick Command15\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  // The whole report, line for line, and no second run.
  std::string expected;
  // The transcript keeps a box on one line and writes its line breaks as a backslash and an n, so
  // the report is joined in that way here.
  for (const std::string& line : fileLines(working() / "1000026-MgB2.tlr")) expected += (expected.empty() ? "" : "\\n") + line;
  EXPECT_TRUE(has(r.transcript, "Text8= " + expected)) << r.transcript.substr(0, 400);
  EXPECT_EQ(r.transcript.find("Input Data Type Error"), std::string::npos);
  // Find: Cancel and the empty answer ask for nothing; a text is found
  // without regard to case, the next click goes on to its next place.
  std::string whole;
  // Selections are counted in the box's own text, where a line break takes two characters. Joining
  // with anything shorter would shift each offset by the number of lines before it.
  for (const std::string& line : fileLines(working() / "1000026-MgB2.tlr")) whole += (whole.empty() ? "" : "\r\n") + line;
  EXPECT_EQ(r.form().text("Text8"), "") << "the report view gave its text up on the way back";
  // The script types "number of" in lower case, yet the search here is for the capitalised form.
  // The offsets agree as long as the report's first two places, in whatever case, are written
  // "Number of".
  const std::size_t first = whole.find("Number of"), second = whole.find("Number of", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_TRUE(has(r.transcript, "prompt| Find | Find in the report | "));
  EXPECT_TRUE(has(r.transcript, "Text8 selected " + std::to_string(first) + " 9: Number of"));
  EXPECT_TRUE(has(r.transcript, "Text8 selected " + std::to_string(second) + " 9: Number of"));
  // The second search proposes the text of the one before, whereas the first prompt had an empty
  // proposal.
  EXPECT_TRUE(has(r.transcript, "prompt| Find | Find in the report | number of"));
  // Back: File 1 and FIG as the run left them, the report view gone.
  EXPECT_TRUE(r.form().isShown("File1"));
  EXPECT_TRUE(r.form().isShown("Command9"));
  EXPECT_FALSE(r.form().isShown("Text8"));
  EXPECT_FALSE(r.form().isShown("Command18"));
}

TEST_F(FigureRealSessionTest, ASecondFilesFigureKeepsNothingOfTheFirst) {
  copySample("1000026-MgB2.cif");
  copySample("1011060-graphite.cif");
  // A: a view, a measurement, a running rotation; back; B: FIG.
  const std::string a = "select File1 1000026-MgB2.cif\nclick Command9\nselect List4 CRYSTAL\n"
                        "answer 1-2\nclick Command13\nanswer 1\nclick Command6\ntick Timer1\ntick Timer1\n"
                        "click Command15\n";
  // The dumps come before a view is chosen for B, so whatever they show beyond the empty state
  // could only stem from A.
  Replay r = replay(a + "select File1 1011060-graphite.cif\nclick Command9\ndump Picture1\ndump Timer1\ndump Text5\n"
                        "answer 1-2\nclick Command13\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  EXPECT_TRUE(has(r.transcript, "Picture1= 0 drawn items")) << r.transcript;
  EXPECT_TRUE(has(r.transcript, "Timer1= interval 3000 disabled"));
  // The two dump lines are searched as one string, so the empty Text5 is the one dumped in B and
  // not an earlier one.
  const std::size_t dumped = r.transcript.find("Timer1= interval 3000 disabled\nText5= \n");
  EXPECT_NE(dumped, std::string::npos) << "A's measurement is gone from Text5";
  // The first click of Distance/Angle in B asks (A's on-state is gone).
  EXPECT_NE(r.transcript.find("Put in Set of Atom Series No.", dumped), std::string::npos);
  EXPECT_EQ(r.state().rotAngle, 0);
  EXPECT_EQ(r.state().nAtW, 0);
  // One click in B has switched measuring on. Had A's state survived, that click would have
  // switched it off.
  EXPECT_EQ(r.state().measureOn, 1);
}

TEST_F(FigureRealSessionTest, FileOneListsFilesCopiedInAfterTheStart) {
  // Even an empty script answers the folder prompt and clicks START, so this program starts while
  // the sample is not yet in the folder.
  Replay r = replay("");
  copySample("1000026-MgB2.cif");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  // START lists the folder again: a file copied before it is there.
  Replay started;
  {
    // The program is driven by hand from here on, so its session has to stay alive beyond the
    // script.
    std::ostringstream out;
    started.result = runSessionScript("answer D:\\LYRD\nclick Command11\ndump File1\n",
                                      [](Platform& p) { return std::make_unique<LumetProgram>(p); }, out,
                                      &started.session);
    started.transcript = out.str();
  }
  EXPECT_TRUE(has(started.transcript, "File1| 1000026-MgB2.cif")) << started.transcript;
  // Back from the figure lists the folder again too.
  Form& f = started.session.program->form();
  ASSERT_TRUE(f.itemClick("File1", "1000026-MgB2.cif"));
  ASSERT_TRUE(f.click("Command9"));
  // The copy is made while the figure is open. Any earlier and START would have listed the file,
  // any later and the way back could not have found it.
  copySample("1011060-graphite.cif");
  ASSERT_TRUE(f.click("Command15"));
  // Fetched after the click on Command15, so that it shows the list as rebuilt on the way back.
  const std::vector<std::string>& items = f.listItems("File1");
  EXPECT_NE(std::find(items.begin(), items.end(), "1011060-graphite.cif"), items.end());
}

}  // namespace
}  // namespace lyrd::checkertest
