// The figure's tools: rotations and Restore, scale, colour, shift, the
// distance and angle measurement with its report line, the continuous
// rotation at the timer's ticks and Pause/Restart.
#include <cmath>

#include "figure_fixture.h"
#include "shared/conventions/number_text.h"

namespace lyrd::figuretest {
namespace {

void expectPrompt(const PromptRequest& p, const std::string& message, const std::string& title,
                  const std::string& def, int left, int top) {
  EXPECT_EQ(p.message, message);
  EXPECT_EQ(p.title, title);
  EXPECT_EQ(p.defaultAnswer, def);
  EXPECT_EQ(p.leftTwips, left);
  EXPECT_EQ(p.topTwips, top);
}

TEST_F(FigureTest, RotationsFollowThePictureAxesAndRestoreReturnsExactly) {
  choose("CRYSTAL");
  clickWith("Command5", {"90"});
  expectPrompt(platform.asked.back(), "Put in Rotation Angle", "Rotation Angle", "5", 2000, 300);
  // O1 along +x turns to +y about z; the corners turn with the atoms.
  EXPECT_NEAR(s().xW[2], 0.0f, 1e-5);
  EXPECT_NEAR(s().yW[2], 1.5f, 1e-5);
  EXPECT_NEAR(s().xW[6], 2.0f, 1e-5) << "corner (000) at (-2, -2, -2)";
  EXPECT_NEAR(s().yW[6], -2.0f, 1e-5);
  clickWith("Command5", {"-90"});
  for (int j = 1; j <= 13; ++j) {
    EXPECT_NEAR(s().xW[static_cast<std::size_t>(j)], s().x0W[static_cast<std::size_t>(j)], 1e-5) << j;
    EXPECT_NEAR(s().yW[static_cast<std::size_t>(j)], s().y0W[static_cast<std::size_t>(j)], 1e-5) << j;
    EXPECT_NEAR(s().zW[static_cast<std::size_t>(j)], s().z0W[static_cast<std::size_t>(j)], 1e-5) << j;
  }
  clickWith("Command3", {"90"});  // about x: O2 along +y turns into the depth
  EXPECT_NEAR(s().yW[3], 0.0f, 1e-5);
  EXPECT_NEAR(s().zW[3], 1.5f, 1e-5);
  clickWith("Command4", {"30"});  // about y: O1 (1.5, 0, 0) to (1.5 cos 30, 0, -1.5 sin 30)
  EXPECT_NEAR(s().xW[2], 1.2990381f, 1e-5);
  EXPECT_NEAR(s().zW[2], -0.75f, 1e-5);
  platform.answer("50");
  form.setText("Text6", "x");
  form.show("Text6");
  ASSERT_TRUE(form.click("Command8"));
  EXPECT_FALSE(form.isShown("Text6"));
  for (int j = 1; j <= 13; ++j) {
    EXPECT_EQ(s().xW[static_cast<std::size_t>(j)], s().x0W[static_cast<std::size_t>(j)]) << j;
    EXPECT_EQ(s().zW[static_cast<std::size_t>(j)], s().z0W[static_cast<std::size_t>(j)]) << j;
  }
  EXPECT_EQ(circles().size(), 5u) << "cleared and drawn again";
}

TEST_F(FigureTest, AnEmptyRotationAngleTurnsByFiveDegrees) {
  choose("P1O3  M1");
  clickWith("Command5", {""});
  // cos 5 = 0.9961947, sin 5 = 0.0871557 (the checker's pi of 3.14159 moves
  // them by less than 1e-6).
  EXPECT_NEAR(s().cosRot, 0.9961947f, 1e-6);
  EXPECT_NEAR(s().sinRot, 0.0871557f, 1e-6);
}

TEST_F(FigureTest, RotationsMovePointsOffTheAxisPlanesByTheTableOfEachAxis) {
  // Points with all three coordinates non-zero (the cell corners, relative to
  // the centre (2, 2, 2)) and N1 at (0, 0, 1.5), turned from the starting
  // orientation; expected values worked by hand with cos 30 = sqrt(3)/2 =
  // 0.8660254 and sin 30 = 0.5:
  //   about x: y' = c y - s z, z' = c z + s y
  //   about y: z' = c z - s x, x' = c x + s z
  //   about z: x' = c x - s y, y' = c y + s x
  struct Case {
    const char* button;
    const char* angle;
    std::size_t point;  // 5 N1, 6.. the corners (0 0 0), (0 0 1), ..., (1 1 1)
    float x, y, z;
  } cases[] = {
      {"Command3", "30", 9, -2, 0.7320508f, 2.7320508f},   // (0 1 1) at (-2, 2, 2)
      {"Command3", "30", 5, 0, -0.75f, 1.2990381f},        // N1 at (0, 0, 1.5)
      {"Command3", "90", 7, -2, -2, -2},                   // (0 0 1) at (-2, -2, 2)
      {"Command3", "-90", 9, -2, 2, -2},                   // (0 1 1) at (-2, 2, 2)
      {"Command4", "30", 11, 2.7320508f, -2, 0.7320508f},  // (1 0 1) at (2, -2, 2)
      {"Command4", "90", 8, -2, 2, 2},                     // (0 1 0) at (-2, 2, -2)
      {"Command5", "30", 13, 0.7320508f, 2.7320508f, 2},   // (1 1 1) at (2, 2, 2)
      {"Command5", "90", 10, 2, 2, -2},                    // (1 0 0) at (2, -2, -2)
  };
  choose("CRYSTAL");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " by " + c.angle + ", point " + std::to_string(c.point));
    clickWith(c.button, {c.angle});
    EXPECT_NEAR(s().xW[c.point], c.x, 1e-5);
    EXPECT_NEAR(s().yW[c.point], c.y, 1e-5);
    EXPECT_NEAR(s().zW[c.point], c.z, 1e-5);
    ASSERT_TRUE(form.click("Command8"));  // Restore
  }
}

TEST_F(FigureTest, ScaleTwoDoublesTheAtomViewAboutTheSameOrigin) {
  choose("P1  1", {""});
  auto before = circles();
  clickWith("Command2", {"2"});
  expectPrompt(platform.asked.back(), "Put in New Scale Value", "New Scale", "1.", 2000, 300);
  auto after = circles();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].x1 - 240, 2 * (before[i].x1 - 240)) << i;
    EXPECT_EQ(after[i].y1 - 200, 2 * (before[i].y1 - 200)) << i;
    EXPECT_EQ(after[i].radius, 2 * before[i].radius) << i;
  }
  clickWith("Command2", {""});
  EXPECT_EQ(s().scale, 1.0f);
  choose("CRYSTAL");
  clickWith("Command2", {"2.5"});
  EXPECT_EQ(form.text("Text2"), "Crystal Structure : Scale = 2.5");
}

TEST_F(FigureTest, ColourAsksForAnElementUntilOneIsKnownThenForItsColour) {
  choose("P1O3  M1");
  clickWith("Command10", {"o", "O", "4"});
  ASSERT_EQ(platform.asked.size(), 3u);
  expectPrompt(platform.asked[0], "Put in Element Name", "Name of Element", "", 2000, 300);
  expectPrompt(platform.asked[2],
               "Put in Colour Code desired\r\n\r\nColour Code\r\n0: black   1: blue   2: green   3: cyan   4: red   "
               "6: yellow \r\n9: light blue   10: light green   12: light red ",
               "Colour Code", "2", 2000, 300);
  EXPECT_EQ(form.text("Text2"), " Error in Element Name, Retry ") << "the case of a symbol matters";
  EXPECT_EQ(s().elemColour[8], 4);
  auto c = circles();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].colour, 3);
  EXPECT_EQ(c[1].colour, 4);
  EXPECT_EQ(c[1].fillColour, 4);
}

TEST_F(FigureTest, AColourAnswerThatIsNoColourNumberChangesNothing) {
  choose("P1O3  M1");
  for (const char* bad : {"16", "-1", "2.5", "red", "3x"}) {
    platform.asked.clear();
    form.setText("Text5", "");
    clickWith("Command10", {"P", bad});
    EXPECT_EQ(form.text("Text5"), " Colour Code: a whole number 0 to 15 ") << bad;
    EXPECT_EQ(s().elemColour[15], 3) << bad;
  }
  clickWith("Command10", {"P", " 15 "});
  EXPECT_EQ(s().elemColour[15], 15);
}

TEST_F(FigureTest, ACancelledColourPromptChangesNothing) {
  choose("P1O3  M1");
  std::size_t drawn = picture().ops().size();
  clickWith("Command10", {});  // the element name cancelled: no asking again
  EXPECT_EQ(platform.asked.size(), 1u);
  clickWith("Command10", {"O"});  // the colour code cancelled
  EXPECT_EQ(s().elemColour, defaultElementColours());
  EXPECT_EQ(picture().ops().size(), drawn);
  EXPECT_EQ(form.text("Text5"), "");
}

TEST_F(FigureTest, AnEmptyElementNameIsANameNotInTheTable) {
  choose("P1O3  M1");
  platform.asked.clear();
  clickWith("Command10", {"", "O", "4"});
  EXPECT_EQ(form.text("Text2"), " Error in Element Name, Retry ");
  ASSERT_EQ(platform.asked.size(), 3u) << "asked again after the empty name";
  EXPECT_EQ(platform.asked[1].message, "Put in Element Name");
  EXPECT_EQ(s().elemColour[8], 4);
}

TEST_F(FigureTest, ShiftMovesTheOriginAndEmptyAnswersTakeTheDefaults) {
  choose("P1  1", {""});
  clickWith("Command14", {"100", "50.7"});
  expectPrompt(platform.asked[1], "Put in New XCNT", "", "", 2000, 300);
  expectPrompt(platform.asked[2], "Put in New YCNT", "", "", 2000, 300);
  EXPECT_EQ(s().XCNT, 100);
  EXPECT_EQ(s().YCNT, 50);
  EXPECT_EQ(circles()[0].x1, 100);
  EXPECT_EQ(circles()[1].x1, 160);
  EXPECT_FALSE(form.isShown("Text5"));
  form.show("Text5");
  clickWith("Command14", {"", ""});
  EXPECT_EQ(form.text("Text5"), "Present Value of XCNT, YCNT = 100 50");
  EXPECT_EQ(s().XCNT, 240);
  EXPECT_EQ(s().YCNT, 200);
}

TEST_F(FigureTest, DistanceAndAngleOnKnownGeometryGoToText5AndTheReport) {
  choose("CRYSTAL");
  struct Case {
    const char* answer;
    const char* result;
  };
  const Case cases[] = {
      {"2-3", "Distance O1(2)-O2(3) = 2.121 A"},
      {"1-2", "Distance P1(1)-O1(2) = 1.5 A"},
      {"2-1-3", "Angle O1(2)-P1(1)-O2(3) = 90 Deg"},
      {"1-2-3", "Angle P1(1)-O1(2)-O2(3) = 45 Deg"},
      {"2-1-4", "Angle O1(2)-P1(1)-O3(4) = 180 Deg"},  // collinear, the vertex between
      {"1-2-4", "Angle P1(1)-O1(2)-O3(4) = 0 Deg"},    // collinear, the vertex at an end
      {"6-13", "Distance (6)-(13) = 6.928 A"},         // cell corners (000) and (111)
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    clickWith("Command13", {c.answer});
    EXPECT_EQ(form.text("Text5"), c.result) << c.answer;
    EXPECT_TRUE(form.isShown("Text5"));
    clickWith("Command13", {});  // the second click hides the result
    EXPECT_EQ(form.text("Text5"), "");
    EXPECT_FALSE(form.isShown("Text5"));
    expected.push_back(c.result);
  }
  expectPrompt(platform.asked.back(), "Put in Set of Atom Series No., like 2-3 for Distance, 2-1-4 for Angle", "",
               "2-3", 300, 8000);
  EXPECT_EQ(reportLines(), expected);
}

TEST_F(FigureTest, BadMeasuringAnswersGiveAMessageAndMeasureNothing) {
  choose("P1  1", {""});
  struct Case {
    const char* answer;
    const char* message;
  };
  const Case cases[] = {
      {"5", "Input Request Error,  Please Retry "},
      {"", "Input Request Error,  Please Retry "},  // an empty answer given with OK
      {"1-2-3-4-5", "Input Request Error,  Please Retry "},  // four atoms are a torsion
      {"2-6", " Atom No.: from 1 to 5, Retry "},  // corners only in the crystal view
      {"0-1", " Atom No.: from 1 to 5, Retry "},
      {"2-2-3", " Two atoms of the angle coincide, Retry "},
  };
  for (const Case& c : cases) {
    clickWith("Command13", {c.answer});
    EXPECT_EQ(form.text("Text5"), c.message) << c.answer;
    EXPECT_TRUE(s().measureOn);
    clickWith("Command13", {});
    EXPECT_FALSE(form.isShown("Text5"));
  }
  clickWith("Command13", {});  // cancelled
  EXPECT_FALSE(s().measureOn);
  EXPECT_TRUE(reportLines().empty());
}

TEST_F(FigureTest, ContinuousRotationShowsTheAngleReachedAndTurnsOneStepATick) {
  choose("CRYSTAL");
  clickWith("Command2", {"2"});
  clickWith("Command6", {"1"});
  expectPrompt(platform.asked.back(), "Continuous Rotation about y-axis, Put in Step Angle", "Step Angle", "0.05",
               2000, 300);
  const Control& timer = form.control("Timer1");
  EXPECT_TRUE(timer.timerEnabled);
  EXPECT_EQ(timer.timerInterval, 3000);
  ASSERT_EQ(picture().ops().size(), 1u);
  EXPECT_EQ(texts()[0].text, "Rotation Angle :  0 ");
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(form.tick("Timer1"));
    EXPECT_EQ(timer.timerInterval, 200);
    auto t = texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].text, "Rotation Angle : " + reportNumberText(static_cast<float>(n)) + "");
    EXPECT_EQ(t[0].x1, 20);
    EXPECT_EQ(t[0].y1, 20);
    // O1, on +x at the start, has turned by n degrees about y.
    double turned = std::atan2(-s().zW[2], s().xW[2]) * 180 / M_PI;
    EXPECT_NEAR(turned, n, 1e-3) << n;
  }
  EXPECT_EQ(texts()[0].text, "Rotation Angle :  3 ");
  // A tick's own drawing: circles of radius x 10 whatever the scale, corner
  // letters without their blank, bonds by distance.
  auto c = circles();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].radius, 10);
  EXPECT_EQ(c[1].radius, 8);
  EXPECT_EQ(texts()[1].text, "0");
  EXPECT_EQ(texts()[2].text, "C");
  EXPECT_EQ(lines().size(), 12u + 6u);
}

TEST_F(FigureTest, ATickOfTheCentralAtomViewJoinsNeighboursByTheirDistance) {
  choose("P1  1", {""});
  clickWith("Command6", {"2"});
  ASSERT_TRUE(form.tick("Timer1"));
  EXPECT_EQ(lines().size(), 4u) << "N1 (code C) lies within the radii and 0.6";
  EXPECT_EQ(lines()[0].x2, 240) << "from each neighbour to the central atom";
}

TEST_F(FigureTest, PauseAndRestartSwitchTheTimer) {
  choose("P1O3  M1");
  clickWith("Command6", {"1"});
  ASSERT_TRUE(form.tick("Timer1"));
  ASSERT_TRUE(form.click("Command7"));
  EXPECT_FALSE(form.control("Timer1").timerEnabled);
  ASSERT_TRUE(form.click("Command7"));
  EXPECT_TRUE(form.control("Timer1").timerEnabled);
  EXPECT_EQ(form.control("Timer1").timerInterval, 200);
  ASSERT_TRUE(form.click("Command7"));
  EXPECT_FALSE(form.control("Timer1").timerEnabled);
}

TEST_F(FigureTest, AStepAngleThatIsNoNumberStartsNothing) {
  choose("P1O3  M1");
  clickWith("Command6", {"fast"});
  EXPECT_EQ(form.text("Text5"), " Step Angle must be a number ");
  EXPECT_FALSE(form.control("Timer1").timerEnabled);
  form.setText("Text5", "");
  clickWith("Command6", {""});  // cancelled
  EXPECT_EQ(form.text("Text5"), "");
  EXPECT_FALSE(form.control("Timer1").timerEnabled);
  EXPECT_EQ(circles().size(), 4u) << "the figure stays";
}

}  // namespace
}  // namespace lyrd::figuretest
