// The figure through the session runner: FIG, Table 2, the buttons, a drag
// and a wheel turn on the picture, and the picture saved, on a program that
// wires the figure panel as the checker does.
#include <sstream>

#include "figure_fixture.h"

namespace lyrd::figuretest {
namespace {

// The checker's window after a run of the small structure, with the figure
// panel attached.
class FigureProgram : public Program {
 public:
  // Builds the state a finished run leaves: the panel is attached to the form, then handed the
  // model with an empty second argument. Command9 is shown by hand, because a script's click on a
  // hidden control ends the session with status 2.
  FigureProgram(Platform& platform, const CrystalModel& m)
      : panel_(form_, platform, files_, checkertest::shippedElements()) {
    panel_.attach();
    panel_.runFinished(m, "");
    form_.show("Command9");
  }
  Form& form() override { return form_; }
  FigurePanel& panel() { return panel_; }

 private:
  // The declaration order matters: panel_ is constructed from form_ and files_, so both must stand
  // before it, whatever order the constructor's initialiser list has.
  Form form_{lumetWindowSpec()};
  TextFiles files_;
  FigurePanel panel_;
};

// Keeps the session beside the result, so that a test can still look into the program's form and
// the panel's state after the script has ended.
struct Replay {
  ScriptResult result;
  std::string transcript;
  ScriptSession session;
  // The cast is unchecked. It holds because replay() fills the session with a FigureProgram, and
  // it needs a session whose program was created.
  FigurePanel& panel() { return static_cast<FigureProgram&>(*session.program).panel(); }
};

// Runs the script on a fresh FigureProgram, so no state passes from one replay to the next. The
// factory captures m by reference; the fixture's model outlives the Replay objects, which are
// locals of the tests.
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
  void SetUp() override { buildSmallStructure(m); }
  CrystalModel m;
};

TEST_F(FigureSessionTest, ADragTurnsAndTheWheelScalesAsTheButtonsDo) {
  // A wheel step away from the user multiplies the scale by 1.25, so two steps give 1.25 x 1.25 =
  // 1.5625. A dragged pixel is half a degree: 10 pixels make 5 degrees and 4 pixels make 2.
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
  // The coordinates are compared exactly, without a tolerance, so both ways must do the same
  // arithmetic in the same order: turns about x and y do not commute. The check against x0W shows
  // that the figure turned at all, since two unturned figures would be equal too.
  EXPECT_EQ(a.scale, 1.5625f);
  EXPECT_EQ(a.xW, b.xW);
  EXPECT_EQ(a.yW, b.yW);
  EXPECT_EQ(a.zW, b.zW);
  EXPECT_NE(a.xW, a.x0W);
  const Form& fa = dragged.session.program->form();
  const Form& fb = buttons.session.program->form();
  // Two gestures stand against three button commands, so equal counts also tell that earlier
  // drawings do not pile up in the picture.
  EXPECT_EQ(fa.control("Picture1").picture.ops().size(), fb.control("Picture1").picture.ops().size());

  // Restore after a drag gives back the view's orientation.
  Replay restored = replay(m, "click Command9\nselect List4 CRYSTAL\ndrag Picture1 -7 3\nclick Command8\n");
  ASSERT_EQ(restored.result.exitStatus, 0) << restored.result.error;
  EXPECT_EQ(restored.panel().state().xW, restored.panel().state().x0W);
  // The wheel towards the user makes the figure smaller.
  Replay smaller = replay(m, "click Command9\nselect List4 P1O3  M1\nwheel Picture1 -1\n");
  // One step back divides by the factor of a step forward: 1 / 1.25 = 0.8.
  EXPECT_EQ(smaller.panel().state().scale, 0.8f);
}

TEST_F(FigureSessionTest, TheRunnerShowsPromptsTextsAndTicksAndSavesThePicture) {
  fs::path png = reviewFolder() / "session_crystal.png";
  fs::path svg = reviewFolder() / "session_crystal.svg";
  // A picture left by an earlier run would satisfy the existence check below, so it is removed
  // first.
  fs::remove(png);
  // An answer stands before the command that asks for it, because the prompt comes up while that
  // command runs: 3 is for the range of search of P1, 1 for the step angle of Command6. Choosing
  // CRYSTAL asks nothing.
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
  // A prompt line gives title, message and default answer in this order. The last line shows the
  // timer still enabled after two ticks.
  for (const char* line : {"List4| P1  1\n", "prompt| Range of Search | Put in Range of Search  |  4.0\n",
                           "answer| 3\n", "Text5=  Range of Search = 3 A\n",
                           "prompt| Step Angle | Continuous Rotation about y-axis, Put in Step Angle | 0.05\n",
                           "Timer1= interval 200 enabled\n"})
    EXPECT_NE(r.transcript.find(line), std::string::npos) << line << r.transcript;
  EXPECT_TRUE(fs::exists(png));
  EXPECT_GT(fs::file_size(svg), 0u);
}

TEST_F(FigureSessionTest, DragAndWheelNeedAShownPictureAndWholeNumbers) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"drag Picture1 5 5\n", "line 1: 'Picture1' is hidden"},
      {"click Command9\ndrag Picture1 5\n", "line 2: drag needs NAME DX DY in whole pixels"},
      {"click Command9\ndrag Picture1 5 x\n", "line 2: drag needs NAME DX DY in whole pixels"},
      {"click Command9\nwheel Picture1 1 2\n", "line 2: wheel needs NAME STEPS, a whole number"},
      {"click Command9\nwheel List4 1\n", "line 2: 'List4' is not a drawing surface"},
      {"click Command9\nwheel Picture9 1\n", "line 2: 'Picture9' is no control of window LUMET9"},
  };
  for (const Case& c : cases) {
    Replay r = replay(m, c.script);
    EXPECT_EQ(r.result.exitStatus, 2) << c.script;
    EXPECT_EQ(r.result.error, c.error) << c.script;
  }
}

TEST(FormGestures, ADragOrWheelReachesOnlyAShownControlWithAHandler) {
  Form form(lumetWindowSpec());
  int dx = 0, dy = 0, steps = 0;
  EXPECT_FALSE(form.drag("Picture1", 1, 2)) << "no handler yet";
  form.onDrag("Picture1", [&](int x, int y) { dx += x; dy += y; });
  form.onWheel("Picture1", [&](int s) { steps += s; });
  EXPECT_FALSE(form.drag("Picture1", 1, 2)) << "hidden";
  form.show("Picture1");
  EXPECT_TRUE(form.drag("Picture1", 1, 2));
  EXPECT_TRUE(form.drag("Picture1", -4, 0));
  EXPECT_TRUE(form.wheel("Picture1", -3));
  EXPECT_FALSE(form.wheel("List4", 1));
  // The sums show which calls reached the handlers: 1 - 4 = -3 and 2 + 0 = 2. Had the drag on the
  // hidden picture been passed on, they would be -2 and 4.
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, 2);
  EXPECT_EQ(steps, -3);
}

}  // namespace
}  // namespace lyrd::figuretest
