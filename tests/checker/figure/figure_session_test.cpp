// The figure through the session runner: FIG, Table 2, the buttons, a drag
// and a wheel turn on the picture, and the picture saved, on a program that
// wires the figure panel as the checker does.
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "checker/figure/figure_general_view.h"
#include "figure_fixture.h"

namespace lyrd::figuretest {
namespace {

// The checker's window after a run of the small structure, with the figure
// panel attached.
class FigureProgram : public Program {
 public:
  // Brings the form to where a finished run leaves it: the panel is attached, it gets the
  // structure, and FIG is shown. Scripts can therefore begin with a click on Command9.
  FigureProgram(Platform& platform, const CrystalModel& m)
      : panel_(form_, platform, files_, checkertest::shippedElements()) {
    panel_.attach();
    panel_.runFinished(m, "");
    form_.show("Command9");
  }
  Form& form() override { return form_; }
  FigurePanel& panel() { return panel_; }

 private:
  // The form and the text files are declared before the panel because members are built in this
  // order and the panel's constructor is given both.
  Form form_{lumetWindowSpec()};
  TextFiles files_;
  FigurePanel panel_;
};

// Keeps the session after the script has ended, so that tests can compare the figure's numbers and
// not just the transcript.
struct Replay {
  ScriptResult result;
  std::string transcript;
  ScriptSession session;
  // The cast is unchecked and relies on replay building a FigureProgram.
  FigurePanel& panel() { return static_cast<FigureProgram&>(*session.program).panel(); }
};

// Nothing is put in front of the script, so the line numbers in error messages are those of the
// script as the test wrote it. The structure is captured by reference and has to outlive the
// Replay; the fixture's own does.
Replay replay(const CrystalModel& m, const std::string& script) {
  Replay r;
  std::ostringstream out;
  r.result = runSessionScript(
      script, [&m](Platform& p) { return std::make_unique<FigureProgram>(p, m); }, out, &r.session);
  r.transcript = out.str();
  return r;
}

class FigureSessionTest : public ::testing::Test {
 protected:
  // The structure is built anew for each test, so no test sees another's changes.
  void SetUp() override { buildSmallStructure(m); }
  CrystalModel m;
};

TEST_F(FigureSessionTest, ADragTurnsAndTheWheelScalesAsTheButtonsDo) {
  // A wheel step multiplies the scale by 1.25, so two steps from 1 give 1.25 x 1.25 = 1.5625. The
  // drag of 10 and -4 pixels turns by half a degree per pixel.
  Replay dragged = replay(m,
                          "click Command9\n"
                          "select List4 CRYSTAL\n"
                          "drag Picture1 10 -4\n"
                          "wheel Picture1 2\n");
  ASSERT_EQ(dragged.result.exitStatus, 0) << dragged.result.error;
  EXPECT_NE(dragged.transcript.find("Text2= Crystal Structure : Scale = 1.5625\n"), std::string::npos)
      << dragged.transcript;
  // The same turn by the buttons: -2 degrees about x (up 4 pixels), then -5
  // about y (10 pixels right), and the scale typed in.
  Replay buttons = replay(m,
                          "click Command9\n"
                          "select List4 CRYSTAL\n"
                          "answer -2\nclick Command3\n"
                          "answer -5\nclick Command4\n"
                          "answer 1.5625\nclick Command2\n");
  ASSERT_EQ(buttons.result.exitStatus, 0) << buttons.result.error;
  const FigureState& a = dragged.panel().state();
  const FigureState& b = buttons.panel().state();
  // 1.5625 is 25/16 and exact in binary, so plain equality is right here.
  EXPECT_EQ(a.scale, 1.5625f);
  // The coordinates must agree to the last bit. That holds only if a drag turns about x first and
  // y second, as the buttons are clicked here, since turns about two axes give another result in
  // the other order.
  EXPECT_EQ(a.xW, b.xW);
  EXPECT_EQ(a.yW, b.yW);
  EXPECT_EQ(a.zW, b.zW);
  // Shows that the figure turned at all; two unturned figures would be equal as well.
  EXPECT_NE(a.xW, a.x0W);
  const Form& fa = dragged.session.program->form();
  const Form& fb = buttons.session.program->form();
  EXPECT_EQ(fa.control("Picture1").picture.ops().size(), fb.control("Picture1").picture.ops().size());

  // Restore after a drag gives back the view's orientation.
  Replay restored = replay(m, "click Command9\nselect List4 CRYSTAL\ndrag Picture1 -7 3\nclick Command8\n");
  ASSERT_EQ(restored.result.exitStatus, 0) << restored.result.error;
  EXPECT_EQ(restored.panel().state().xW, restored.panel().state().x0W);
  // The wheel towards the user makes the figure smaller.
  Replay smaller = replay(m, "click Command9\nselect List4 P1O3  M1\nwheel Picture1 -1\n");
  // One step back divides by 1.25, and 1 / 1.25 = 0.8. The view here is a single molecule, so the
  // wheel is tried outside the crystal view too.
  EXPECT_EQ(smaller.panel().state().scale, 0.8f);
}

TEST_F(FigureSessionTest, TheRunnerShowsPromptsTextsAndTicksAndSavesThePicture) {
  fs::path png = reviewFolder() / "session_crystal.png";
  fs::path svg = reviewFolder() / "session_crystal.svg";
  // A picture left by an earlier run would satisfy the check for the file at the end.
  fs::remove(png);
  // An answer stands before the line that prompts for it. The 3 is taken by the range prompt of
  // the first selection, the 1 by the step angle of Command6.
  Replay r = replay(m,
                    "click Command9\n"
                    "answer 3\n"
                    "select List4 P1  1\n"
                    "select List4 CRYSTAL\n"
                    "answer 1\nclick Command6\n"
                    "tick Timer1\ntick Timer1\n"
                    "dump Timer1\n"
                    "picture " + png.string() + "\n"
                    "picture " + svg.string() + "\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  // Each line is looked for on its own, so their order is not tested. The proposals 4.0 and 0.05
  // appear in the prompts although the script answers otherwise, and the timer is still enabled
  // after two ticks.
  for (const char* line : {"List4| P1  1\n", "prompt| Range of Search | Put in Range of Search  |  4.0\n",
                           "answer| 3\n", "Text5=  Range of Search = 3 A\n",
                           "prompt| Step Angle | Continuous Rotation about y-axis, Put in Step Angle | 0.05\n",
                           "Timer1= interval 200 enabled\n"})
    EXPECT_NE(r.transcript.find(line), std::string::npos) << line << r.transcript;
  EXPECT_TRUE(fs::exists(png));
  // file_size throws when the file is missing, so this line covers its existence as well.
  EXPECT_GT(fs::file_size(svg), 0u);
}

TEST_F(FigureSessionTest, DragAndWheelNeedAShownPictureAndWholeNumbers) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Both ways of failing are covered: a control that is hidden, unknown or of the wrong kind, and
  // arguments that are missing, surplus or not whole numbers. The message counts script lines from
  // 1.
  const Case cases[] = {
      {"drag Picture1 5 5\n", "line 1: 'Picture1' is hidden"},
      {"click Command9\ndrag Picture1 5\n", "line 2: drag needs NAME DX DY in whole pixels"},
      {"click Command9\ndrag Picture1 5 x\n", "line 2: drag needs NAME DX DY in whole pixels"},
      {"click Command9\nwheel Picture1 1 2\n", "line 2: wheel needs NAME STEPS, a whole number"},
      {"click Command9\nwheel List4 1\n", "line 2: 'List4' is not a drawing surface"},
      {"click Command9\nwheel Picture9 1\n", "line 2: 'Picture9' is no control of window LUMET9"},
  };
  for (const Case& c : cases) {
    // Each script gets a program of its own, because a failing line ends the run with status 2.
    Replay r = replay(m, c.script);
    EXPECT_EQ(r.result.exitStatus, 2) << c.script;
    EXPECT_EQ(r.result.error, c.error) << c.script;
  }
}

// "point X Y" at the pixel of point j as the script's first lines leave it.
std::string pointAt(const FigureState& s, int j, bool extend = false) {
  // The coordinates are rounded because the point command refuses fractions. Points count from 1,
  // and the pixels are valid only for a script that leads to the same view.
  return "point Picture1 " + std::to_string(static_cast<int>(std::lround(s.xPix[static_cast<std::size_t>(j)]))) + " " +
         std::to_string(static_cast<int>(std::lround(s.yPix[static_cast<std::size_t>(j)]))) +
         (extend ? " shift" : "") + "\n";
}

// Collects the box's texts in the order they were written, one for each time. An empty text is
// kept as an empty string, so callers that want measurements only must filter.
std::vector<std::string> textsOf(const std::string& transcript, const std::string& box) {
  std::vector<std::string> out;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(box + "= ", 0) == 0) out.push_back(line.substr(box.size() + 2));
  return out;
}

TEST_F(FigureSessionTest, AClickOnAnAtomPicksItAndTheFrontmostOfTwoThatOverlap) {
  // Looking down z, P1 (depth 0) hides N1 (1.5 A deeper) at the picture's
  // centre; turned half round about y, N1 is in front.
  const std::string crystal = "click Command9\nselect List4 CRYSTAL\n";
  // The point (240, 200) is where the origin falls, and two atoms lie there one behind the other.
  // The pick must go by depth and not by the order of the atoms.
  Replay front = replay(m, crystal + "point Picture1 240 200\n");
  ASSERT_EQ(front.result.exitStatus, 0) << front.result.error;
  EXPECT_NE(front.transcript.find("Text5= P1(1)  x 0  y 0  z 0\n"), std::string::npos) << front.transcript;
  EXPECT_EQ(front.panel().state().picks, std::vector<int>{1});
  Replay turned = replay(m, crystal + "answer 180\nclick Command4\npoint Picture1 240 200\n");
  EXPECT_NE(turned.transcript.find("Text5= N1(5)  x 0  y 0  z 0\n"), std::string::npos) << turned.transcript;

  // O1 is drawn at (276, 200), its circle 4.8 pixels wide: a click 3 pixels
  // beyond its edge picks it, one 8 pixels beyond picks nothing.
  Replay beside = replay(m, crystal + "point Picture1 284 200\n");
  EXPECT_NE(beside.transcript.find("Text5= O1(2)"), std::string::npos) << beside.transcript;
  // 289 lies 13 pixels from the centre, 8.2 beyond the circle. The click is accepted by the runner
  // but leaves the picks empty.
  Replay nothing = replay(m, crystal + "point Picture1 289 200\n");
  EXPECT_EQ(nothing.transcript.find("Text5= O1(2)"), std::string::npos) << nothing.transcript;
  EXPECT_TRUE(nothing.panel().state().picks.empty());

  // The pick is marked (two magenta rings) until the next pick moves the mark.
  auto rings = [](const Replay& r) {
    std::vector<std::pair<double, double>> at;
    for (const DrawOp& op : r.session.program->form().control("Picture1").picture.ops())
      if (op.kind == DrawOp::Kind::Circle && op.colour == 5) at.emplace_back(op.x1, op.y1);
    return at;
  };
  EXPECT_EQ(rings(front), (std::vector<std::pair<double, double>>{{240, 200}, {240, 200}}));
  Replay next = replay(m, crystal + "point Picture1 240 200\npoint Picture1 276 200\n");
  // Only the second atom's rings may remain; a leftover mark would add two more pairs at (240,
  // 200).
  EXPECT_EQ(rings(next), (std::vector<std::pair<double, double>>{{276, 200}, {276, 200}}));
}

TEST_F(FigureSessionTest, TwoThreeAndFourPicksGiveWhatTheTypedFormGives) {
  // Turned 30 degrees about x, so that N1 stands apart from P1.
  const std::string view = "click Command9\nselect List4 CRYSTAL\nanswer 30\nclick Command3\n";
  // This replay serves only to learn where the atoms fall on the picture. The later ones repeat
  // the same view, so its pixels fit them.
  Replay first = replay(m, view);
  ASSERT_EQ(first.result.exitStatus, 0) << first.result.error;
  const FigureState& s = first.panel().state();
  // Points are atoms 1 to 5 in the crystal view: O1 (2), P1 (1), O2 (3), N1 (5).
  const std::string picks = pointAt(s, 2) + pointAt(s, 1, true) + pointAt(s, 3, true) + pointAt(s, 5, true);
  // The doubled clicks switch measuring off again, because Command13 prompts only when it is
  // switched on.
  const std::string typed =
      "answer 2-1\nclick Command13\nclick Command13\nanswer 2-1-3\nclick Command13\nclick Command13\n"
      "answer 2-1-3-5\nclick Command13\n";
  Replay picked = replay(m, view + picks);
  Replay asked = replay(m, view + typed);
  ASSERT_EQ(picked.result.exitStatus, 0) << picked.result.error;
  ASSERT_EQ(asked.result.exitStatus, 0) << asked.result.error;
  std::vector<std::string> fromPicks = textsOf(picked.transcript, "Text5");
  // Switching off empties Text5, and those blanks have no counterpart among the picks.
  std::vector<std::string> fromTyping;
  for (const std::string& t : textsOf(asked.transcript, "Text5"))
    if (!t.empty()) fromTyping.push_back(t);
  // Four picks give four texts: the coordinates of the first atom, then distance, angle and
  // torsion. The typed form has nothing to match the first, so the comparison below starts at the
  // second.
  ASSERT_EQ(fromPicks.size(), 4u) << picked.transcript;
  EXPECT_EQ(fromPicks[0], "O1(2)  x 0  y 0  z 0");
  EXPECT_EQ(std::vector<std::string>(fromPicks.begin() + 1, fromPicks.end()), fromTyping);
  EXPECT_EQ(fromTyping, (std::vector<std::string>{"Distance O1(2)-P1(1) = 1.5 A", "Angle O1(2)-P1(1)-O2(3) = 90 Deg",
                                                  "Torsion O1(2)-P1(1)-O2(3)-N1(5) = -90 Deg"}));
  // A fifth pick with Shift starts again from one atom.
  Replay fifth = replay(m, view + picks + pointAt(s, 4, true));
  EXPECT_EQ(fifth.panel().state().picks, std::vector<int>{4});
  EXPECT_EQ(textsOf(fifth.transcript, "Text5").back(), "O3(4)  x 0  y 0  z 0");
}

TEST_F(FigureSessionTest, PointNeedsAShownPictureAndWholePixels) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Shift is the only word accepted after the coordinates, so "ctrl" fails with the same message
  // as a missing number.
  const Case cases[] = {
      {"point Picture1 5 5\n", "line 1: 'Picture1' is hidden"},
      {"click Command9\npoint Picture1 5\n", "line 2: point needs NAME X Y in whole pixels, and shift to add to the picks"},
      {"click Command9\npoint Picture1 5 5 ctrl\n", "line 2: point needs NAME X Y in whole pixels, and shift to add to the picks"},
      {"click Command9\npoint List4 1 1\n", "line 2: 'List4' is not a drawing surface"},
  };
  for (const Case& c : cases) {
    Replay r = replay(m, c.script);
    EXPECT_EQ(r.result.exitStatus, 2) << c.script;
    EXPECT_EQ(r.result.error, c.error) << c.script;
  }
  // Before a view is chosen a click picks nothing.
  Replay early = replay(m, "click Command9\npoint Picture1 240 200\n");
  EXPECT_EQ(early.result.exitStatus, 0) << early.result.error;
  EXPECT_TRUE(early.panel().state().picks.empty());
}

TEST_F(FigureSessionTest, TheLegendListsTheElementsDrawnAndWhatTheLinesMean) {
  // Picks the legend's texts out of the drawing by their wording and keeps the order in which they
  // were drawn, so the comparisons below also fix the order of the rows.
  auto legendTexts = [](const Replay& r) {
    std::vector<std::string> out;
    for (const DrawOp& op : r.session.program->form().control("Picture1").picture.ops())
      if (op.kind == DrawOp::Kind::Text && (op.text.find("  r ") != std::string::npos || op.text == "bond" ||
                                            op.text == "cell edge" || op.text == "bond or contact to centre"))
        out.push_back(op.text);
    return out;
  };
  Replay crystal = replay(m, "click Command9\nselect List4 CRYSTAL\nclick Check4\n");
  ASSERT_EQ(crystal.result.exitStatus, 0) << crystal.result.error;
  EXPECT_EQ(legendTexts(crystal),
            (std::vector<std::string>{"N  r 0.7 A", "O  r 0.8 A", "P  r 1 A", "bond", "cell edge"}));
  // One molecule: its elements only; off again: no legend.
  Replay molecule = replay(m, "click Command9\nclick Check4\nselect List4 N1  M2\n");
  EXPECT_EQ(legendTexts(molecule), (std::vector<std::string>{"N  r 0.7 A", "bond"}));
  // The second click takes the legend off again, and the picture is redrawn without it.
  Replay off = replay(m, "click Command9\nselect List4 CRYSTAL\nclick Check4\nclick Check4\n");
  EXPECT_TRUE(legendTexts(off).empty());
  // The exports draw it too.
  const fs::path svg = reviewFolder() / "legend.svg";
  Replay saved = replay(m, "click Command9\nselect List4 CRYSTAL\nclick Check4\npicture " + svg.string() + "\n");
  ASSERT_EQ(saved.result.exitStatus, 0) << saved.result.error;
  std::ifstream in(svg);
  // The extra parentheses keep this from being read as the declaration of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The angle brackets on both sides demand that the text fills its SVG element completely, so a
  // row run together with another would not match.
  for (const char* t : {">N  r 0.7 A<", ">O  r 0.8 A<", ">P  r 1 A<", ">cell edge<"})
    EXPECT_NE(text.find(t), std::string::npos) << t;
}

TEST_F(FigureSessionTest, TheGeneralViewSeparatesTheCellAxes) {
  Replay r = replay(m, "click Command9\nselect List4 CRYSTAL\nclick Command16\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  const FigureState& s = r.panel().state();
  // Corners 0, C, B, A are points 6, 7, 8 and 10 (after the five atoms).
  auto dir = [&s](int k) {
    return std::pair<double, double>{s.xPix[static_cast<std::size_t>(5 + k)] - s.xPix[6],
                                     s.yPix[static_cast<std::size_t>(5 + k)] - s.yPix[6]};
  };
  const auto a = dir(5), b = dir(3), c = dir(2);
  // Measures the angle between two lines, from 0 to 90 degrees. The absolute value makes opposite
  // directions count as parallel, so 170 degrees is taken as 10. Limiting the cosine to 1 keeps a
  // rounding error from turning acos into NaN.
  auto angle = [](std::pair<double, double> u, std::pair<double, double> v) {
    const double cosine = std::fabs(u.first * v.first + u.second * v.second) /
                          (std::hypot(u.first, u.second) * std::hypot(v.first, v.second));
    return std::acos(std::min(1.0, cosine)) * 180 / 3.14159265358979;
  };
  EXPECT_GE(angle(a, b), kGeneralViewMinimumDegrees);
  EXPECT_GE(angle(a, c), kGeneralViewMinimumDegrees);
  EXPECT_GE(angle(b, c), kGeneralViewMinimumDegrees);
  // Pixel rows count downwards, so a negative difference means up.
  EXPECT_LT(c.second, 0) << "c points up";
  // Restore brings back the view as chosen.
  Replay back = replay(m, "click Command9\nselect List4 CRYSTAL\nclick Command16\nclick Command8\n");
  EXPECT_EQ(back.panel().state().xW, back.panel().state().x0W);
}

TEST(FormGestures, ADragOrWheelReachesOnlyAShownControlWithAHandler) {
  // A bare form without program or panel, so that only the form's own rules for passing on a
  // gesture are tested.
  Form form(lumetWindowSpec());
  int dx = 0, dy = 0, steps = 0;
  EXPECT_FALSE(form.drag("Picture1", 1, 2)) << "no handler yet";
  form.onDrag("Picture1", [&](int x, int y) { dx += x; dy += y; });
  form.onWheel("Picture1", [&](int s) { steps += s; });
  // A handler alone is not enough: a hidden control must refuse the gesture and leave the sums
  // untouched.
  EXPECT_FALSE(form.drag("Picture1", 1, 2)) << "hidden";
  form.show("Picture1");
  EXPECT_TRUE(form.drag("Picture1", 1, 2));
  EXPECT_TRUE(form.drag("Picture1", -4, 0));
  EXPECT_TRUE(form.wheel("Picture1", -3));
  // The result tells the caller whether a handler was reached, and List4 has none for the wheel.
  EXPECT_FALSE(form.wheel("List4", 1));
  // The two accepted drags add up to 1 - 4 = -3 and 2 + 0 = 2. Had the drag on the hidden picture
  // come through, the sums would be -2 and 4.
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, 2);
  EXPECT_EQ(steps, -3);
}

}  // namespace
}  // namespace lyrd::figuretest
