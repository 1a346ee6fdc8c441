// What the figure's prompts do with a cancel and with numbers it cannot
// draw: a cancelled prompt changes nothing; a number that is not finite or
// lies beyond the figure's bound is refused with a message in Text5, the
// figure as it was; the saves of a figure at the largest scale it takes.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <cstdlib>

#include "figure_fixture.h"

namespace lyrd::figuretest {
namespace {

// The parts of the figure a prompt's answer can change.
struct Snapshot {
  FigureView viewMode;
  int16 selItem, nAtW, XCNT, YCNT;
  bool measureOn;
  float scale, ZMin, ZMax, cosRot, sinRot, stepAngle, dmax;
  WorkArray<float> xW, yW, zW;
  std::array<int, kElementSlots> elemColour;
  std::size_t drawn;
  std::string text2;
  bool timer, text6;

  bool operator==(const Snapshot&) const = default;
};

class FigureAnswerTest : public FigureTest {
 protected:
  Snapshot snapshot() {
    const FigureState& f = s();
    return Snapshot{f.viewMode, f.selItem, f.nAtW, f.XCNT, f.YCNT, f.measureOn, f.scale, f.ZMin, f.ZMax, f.cosRot,
                    f.sinRot, f.stepAngle, f.dmax, f.xW, f.yW, f.zW, f.elemColour, picture().ops().size(),
                    form.text("Text2"), form.control("Timer1").timerEnabled, form.isShown("Text6")};
  }
  // The figure in the view `item` (a central atom's range answered 4), turned
  // a little so that a restore would show.
  void prepare(const std::string& item) {
    chooseView(item);
    clickWith("Command5", {"20"});
    if (item == "CRYSTAL") clickWith("Command12", {"-5, 5"});  // Text6 shows the depth window
  }
  void chooseView(const std::string& item) {
    if (item == kAtomView) choose(item, {"4"});
    else choose(item);
  }
  static constexpr const char* kAtomView = "P1  1";
};

// Each prompt of the figure, reached from a view, with the answers given
// before the one that is cancelled or refused.
struct PromptCase {
  const char* what;
  const char* view;
  const char* button;  // "" for the choice of the view itself
  std::vector<std::string> before;
};

const std::vector<PromptCase>& promptCases() {
  static const std::vector<PromptCase> cases = {
      {"Range of Search", "CRYSTAL", "", {}},
      {"Rotation Angle x", "CRYSTAL", "Command3", {}},
      {"Rotation Angle y", "CRYSTAL", "Command4", {}},
      {"Rotation Angle z", "P1  1", "Command5", {}},
      {"New Scale", "CRYSTAL", "Command2", {}},
      {"New XCNT", "P1  1", "Command14", {}},
      {"New YCNT", "P1  1", "Command14", {"100"}},
      {"Limit View", "CRYSTAL", "Command12", {}},
      {"Element Name", "CRYSTAL", "Command10", {}},
      {"Colour Code", "CRYSTAL", "Command10", {"O"}},
      {"Distance/Angle", "CRYSTAL", "Command13", {}},
      {"Step Angle", "CRYSTAL", "Command6", {}},
  };
  return cases;
}

void press(Form& form, const PromptCase& c) {
  if (std::string(c.button).empty()) {
    ASSERT_TRUE(form.itemClick("List4", "P1  1"));
  } else {
    ASSERT_TRUE(form.click(c.button));
  }
}

TEST_F(FigureAnswerTest, ACancelAtEveryPromptChangesNothingAndTheFigureStaysUsable) {
  for (const PromptCase& c : promptCases()) {
    prepare(c.view);
    const Snapshot before = snapshot();
    for (const std::string& a : c.before) platform.answer(a);
    platform.cancel();
    press(form, c);
    EXPECT_EQ(platform.pending(), 0u) << c.what;
    EXPECT_TRUE(snapshot() == before) << c.what;
    // Still usable: the next prompt is asked and its answer taken.
    clickWith("Command2", {"2"});
    EXPECT_EQ(s().scale, 2.0f) << c.what;
    clickWith("Command2", {"1"});
  }
}

TEST_F(FigureAnswerTest, NumbersTheFigureCannotDrawAreRefusedWithAMessage) {
  const char* const bad[] = {"1e38", "-1e38", "1e999", "-1e999", "99999999999", "1000001",
                             "123456789012345678901234567890123456789012345678901234567890"};
  struct Numbered {
    const char* what;
    std::size_t promptCase;  // index in promptCases()
    const char* message;
    std::vector<const char*> justBeyond;  // the first numbers past the bound
  };
  const Numbered numbered[] = {
      {"Range of Search", 0, " Range of Search: from -1e6 to 1e6, Retry ", {}},
      {"Rotation Angle x", 1, " Rotation Angle: from -1e6 to 1e6, Retry ", {}},
      {"Rotation Angle z", 3, " Rotation Angle: from -1e6 to 1e6, Retry ", {}},
      {"New Scale", 4, " Scale: from -1e6 to 1e6, Retry ", {}},
      // A shift is the picture's 16-bit origin: 32768 does not fit.
      {"New XCNT", 5, " XCNT: from -32768 to 32767, Retry ", {"32768", "-32769"}},
      {"New YCNT", 6, " YCNT: from -32768 to 32767, Retry ", {"32768", "-32769"}},
      {"Step Angle", 11, " Step Angle: from -1e6 to 1e6, Retry ", {}},
  };
  for (const Numbered& n : numbered) {
    const PromptCase& c = promptCases()[n.promptCase];
    std::vector<const char*> values(std::begin(bad), std::end(bad));
    values.insert(values.end(), n.justBeyond.begin(), n.justBeyond.end());
    for (const char* value : values) {
      prepare(c.view);
      const Snapshot before = snapshot();
      for (const std::string& a : c.before) platform.answer(a);
      platform.answer(value);
      press(form, c);
      EXPECT_TRUE(snapshot() == before) << n.what << " " << value;
      EXPECT_TRUE(form.isShown("Text5")) << n.what << " " << value;
      EXPECT_EQ(form.text("Text5"), n.message) << n.what << " " << value;
    }
  }
}

TEST_F(FigureAnswerTest, LimitViewRefusesLimitsBeyondTheBoundAndKeepsBoth) {
  for (const char* answer : {"1e999, 2", "-2, 1e38", "-1e999, -1e999"}) {
    prepare("CRYSTAL");
    const Snapshot before = snapshot();
    clickWith("Command12", {answer});
    EXPECT_TRUE(snapshot() == before) << answer;
    EXPECT_NE(form.text("Text5").find(": from -1e6 to 1e6"), std::string::npos) << answer;
  }
  clickWith("Command12", {"-1000000, 1000000"});
  EXPECT_EQ(s().ZMin, -1e6f);
  EXPECT_EQ(s().ZMax, 1e6f);
}

TEST_F(FigureAnswerTest, NumbersWithinTheBoundAreTaken) {
  choose("CRYSTAL");
  for (const char* value : {"0", "-3", "1000000", "-1000000", "1e-30"}) {
    clickWith("Command2", {value});
    EXPECT_EQ(s().scale, static_cast<float>(std::strtod(value, nullptr))) << value;
  }
  clickWith("Command14", {"32767", "-32768"});
  EXPECT_EQ(s().XCNT, 32767);
  EXPECT_EQ(s().YCNT, -32768);
}

TEST_F(FigureAnswerTest, TheWheelStopsAtTheScaleBound) {
  choose("CRYSTAL");
  clickWith("Command2", {"900000"});
  ASSERT_TRUE(form.wheel("Picture1", 1000));
  EXPECT_EQ(s().scale, 900000.0f) << "a step beyond the bound is not taken";
  ASSERT_TRUE(form.wheel("Picture1", -1));
  EXPECT_EQ(s().scale, 900000.0f / FigurePanel::kWheelScaleStep);
  ASSERT_TRUE(form.wheel("Picture1", -100000));
  EXPECT_TRUE(std::isfinite(s().scale));
  EXPECT_GE(s().scale, 0.0f);
}

// The saves of a figure at the largest scale taken, and the drawing at the
// scale the user reported as a hang (1e11, now refused): every shape the
// display list holds is finite and the saves give a picture of the
// picture's size.
TEST_F(FigureAnswerTest, SavesAtTheLargestScaleGiveAPictureOfThePicturesSize) {
  for (const char* view : {"P1  1", "CRYSTAL", "P1O3  M1"}) {
    chooseView(view);
    clickWith("Command2", {"1000000"});
    clickWith("Command2", {"99999999999"});
    EXPECT_EQ(s().scale, 1e6f) << view;
    for (const DrawOp& op : picture().ops()) {
      ASSERT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2) &&
                  std::isfinite(op.radius))
          << view;
    }
    const Control& pic = form.control("Picture1");
    const int w = pic.decl.geometry.width / kTwipsPerPixel, h = pic.decl.geometry.height / kTwipsPerPixel;
    RgbImage img = rasterizePicture(picture(), w, h);
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    std::string error;
    EXPECT_TRUE(savePicture(picture(), w, h, (dir_ / "largest.png").string(), error)) << error;
    // The file is a PNG of the picture's size (its IHDR chunk).
    std::ifstream in(dir_ / "largest.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(png.size(), 24u) << view;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << view;
    auto be32 = [&png](std::size_t at) {
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
      return v;
    };
    EXPECT_EQ(be32(16), static_cast<std::uint32_t>(w)) << view;
    EXPECT_EQ(be32(20), static_cast<std::uint32_t>(h)) << view;
    EXPECT_TRUE(savePicture(picture(), w, h, (dir_ / "largest.svg").string(), error)) << error;
  }
}

}  // namespace
}  // namespace lyrd::figuretest
