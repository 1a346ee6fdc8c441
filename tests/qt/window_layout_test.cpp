// The two windows as data: every control of the window tables with its kind,
// caption, font, colour, start visibility and frame; the windows' captions,
// places and sizes; and a layout in which nothing that shows together
// overlaps and everything lies inside the client area.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "checker/lumet_window.h"
#include "query/kavro_window.h"
#include "window_views.h"

namespace lyrd {
namespace {

using checker::lumetWindowSpec;
using query::kavroWindowSpec;

using K = ControlKind;
// Checks the two window specs against hand-kept tables, without creating a widget. The tables are
// compared in both directions: each row is looked up in the spec by name, and then the two sets of
// names must be equal, so a control added or removed on one side shows up. Geometry is tested for
// limits and overlaps, not for exact positions, and the overlap test takes its groups of controls
// from the views in testviews. The parameterised tests reach a window's spec, table and views
// through the function pointers of WindowCase; the tests after them check facts of one window. A
// new control therefore needs a row here as well as its place in the spec.
constexpr int kRed = 12;

// One row of a table, filled by position, so the order of the fields matters. The last two have
// defaults and most rows leave them out.
struct Expected {
  const char* name;
  ControlKind kind;
  const char* caption;  // nullptr: a text of our own (the notice lines)
  double points;
  // Compared only in rows where points is above 0; in the others the value just fills the place.
  bool bold;
  const char* family;
  // The control's own flag, not what is seen: Label4 of LUMET9 has true here although its frame,
  // Frame2, has false.
  bool visible;
  // The name of the frame that holds the control, or an empty string for a control directly on the
  // window.
  const char* container;
  int colour = 0;
  bool checked = false;
};

constexpr const char* G = "MS PGothic";
constexpr const char* C = "Courier New";

// The table is built at the first call and lives until the program ends, so the returned reference
// stays valid. The signature must match the expected pointer in WindowCase.
const std::vector<Expected>& kavroExpected() {
  static const std::vector<Expected> e = {
      {"Label1", K::Label, "KAVRO4", 26.25, true, G, true, ""},
      {"Label2", K::Label, "Ver. 4.1", 14.25, true, G, true, ""},
      {"Label3", K::Label, "(2012.04.16)", 14.25, true, G, true, ""},
      {"Label4", K::Label, nullptr, 12, true, G, true, ""},
      {"Label5", K::Label, nullptr, 12, true, G, true, ""},
      {"Command1", K::Button, "START", 14.25, true, G, false, ""},
      {"Command2", K::Button, "ＧＯ", 14.25, true, G, false, ""},
      {"Command3", K::Button, "再入力", 14.25, true, G, false, ""},
      {"Command4", K::Button, "EXIT", 14.25, true, G, false, ""},
      {"Command5", K::Button, "Compound Name", 15.75, true, G, false, ""},
      {"Command6", K::Button, "Chemical  Formula", 15.75, true, G, false, ""},
      {"Command7", K::Button, "Space Group", 15.75, true, G, false, ""},
      {"Command8", K::Button, "Cell", 15.75, true, G, false, ""},
      {"Text1", K::MultiLineTextBox, "", 14.25, true, G, false, ""},
      {"Text2", K::MultiLineTextBox, "", 12, true, G, false, ""},
      {"Text3", K::MultiLineTextBox, "", 9.75, true, G, false, "", kRed},
      {"Text4", K::MultiLineTextBox, "", 9.75, true, G, false, ""},
      {"List1", K::ListBox, "", 12, true, G, false, ""},
      {"Label6", K::Label, "List2", 9.75, true, G, false, ""},
      {"List2", K::ListBox, "", 9.75, true, G, false, ""},
      {"Label7", K::Label, "List3", 9.75, true, G, false, ""},
      {"List3", K::ListBox, "", 9.75, true, G, false, ""},
  };
  return e;
}

// Sizes the table leaves open are our choice and are not checked (points 0).
const std::vector<Expected>& lumetExpected() {
  // Captions are compared exactly, so the leading and doubled blanks in them count. In the rows of
  // optMinimum and optJCT the 0 before true is the colour, written out only because checked comes
  // after it.
  static const std::vector<Expected> e = {
      {"Label1", K::Label, "LUMET9", 24, true, G, true, ""},
      {"Label2", K::Label, "Ver  9.4", 0, false, G, true, ""},
      {"Label3", K::Label, "(2010/04/08)", 0, false, G, true, ""},
      {"Label6", K::Label, nullptr, 0, false, G, true, ""},
      {"Command11", K::Button, "START", 0, false, G, true, ""},
      {"Command1", K::Button, "Exit", 0, false, G, true, ""},
      {"Frame1", K::Frame, "", 0, false, G, true, ""},
      {"Label5", K::Label, " Output mode", 0, false, G, true, "Frame1"},
      {"optNoOutput", K::OptionButton, "no output", 0, false, G, true, "Frame1"},
      {"optMinimum", K::OptionButton, "minimum", 0, false, G, true, "Frame1", 0, true},
      {"optStandard", K::OptionButton, "standard", 0, false, G, true, "Frame1"},
      {"optMaximum", K::OptionButton, "maximum", 0, false, G, true, "Frame1"},
      {"Frame2", K::Frame, "", 0, false, G, false, ""},
      {"Label4", K::Label, " Input Format", 0, false, G, true, "Frame2"},
      {"optSTD", K::OptionButton, " STD", 0, false, G, true, "Frame2"},
      {"optLPF", K::OptionButton, " LPF", 0, false, G, true, "Frame2"},
      {"optJCT", K::OptionButton, "JCT", 0, false, G, true, "Frame2", 0, true},
      {"optCIF", K::OptionButton, "CIF", 0, false, G, true, "Frame2"},
      {"Label10", K::Label, " LPF", 0, false, G, true, "Frame2"},
      {"Label16", K::Label, "JCT", 0, false, G, true, "Frame2"},
      {"Label17", K::Label, "CIF", 0, false, G, true, "Frame2"},
      {"txtBondSearch", K::TextBox, "5.0", 0, false, G, true, ""},
      {"List1", K::ListBox, "", 9.75, false, C, true, ""},
      {"List2", K::ListBox, "", 9.75, false, C, false, "", kRed},
      {"List4", K::ListBox, "", 12, false, C, false, ""},
      {"File1", K::FileListBox, "", 0, false, G, false, ""},
      {"Picture1", K::Picture, "", 0, false, G, false, ""},
      {"Frame3", K::Frame, "", 0, false, G, false, ""},
      {"Command2", K::Button, "Change of Scale", 0, false, G, true, "Frame3"},
      {"Command3", K::Button, "  Rotation about      x-axis", 0, false, G, true, "Frame3"},
      {"Command4", K::Button, "  Rotation about      y-axis", 0, false, G, true, "Frame3"},
      {"Command5", K::Button, "  Rotation about       z-axis", 0, false, G, true, "Frame3"},
      {"Command6", K::Button, " Continuous       Rotation about     y-axis", 0, false, G, true, "Frame3"},
      {"Command7", K::Button, "Pause/Restart", 0, false, G, true, "Frame3"},
      {"Command8", K::Button, "Restore", 0, false, G, true, "Frame3"},
      {"Command10", K::Button, "Colour", 0, false, G, true, "Frame3"},
      {"Check2", K::CheckBox, "Atom Label", 0, false, G, true, "Frame3"},
      {"Check1", K::CheckBox, "Atom ID-No.", 0, false, G, true, "Frame3"},
      {"Check3", K::CheckBox, "Ellipsoids 50%", 0, false, G, true, "Frame3"},  // our own
      {"Command13", K::Button, " Distance/  Angle", 0, false, G, true, "Frame3"},
      {"Command14", K::Button, "Shift Figure", 0, false, G, true, "Frame3"},
      {"Command9", K::Button, "FIG", 0, false, G, false, ""},
      {"Command12", K::Button, "Limit View", 0, false, G, false, ""},
      {"Command15", K::Button, "<< File 1", 0, false, G, false, ""},  // back from the figure, our own
      // Our own too: the legend, the general view, saving, the report view.
      {"Check4", K::CheckBox, "Legend", 0, false, G, true, "Frame3"},
      {"Command16", K::Button, "General View", 0, false, G, false, ""},
      {"Command17", K::Button, "Save picture", 0, false, G, false, ""},
      {"Text8", K::MultiLineTextBox, "", 9.75, false, C, false, ""},
      {"Command18", K::Button, "Find (Ctrl+F)", 0, false, G, false, ""},
      {"Text1", K::MultiLineTextBox, "", 12, true, C, false, ""},
      {"Text2", K::TextBox, "", 0, false, G, false, ""},
      {"Text3", K::TextBox, "", 0, false, G, false, ""},
      {"Text4", K::TextBox, "", 0, false, G, false, ""},
      {"Text5", K::TextBox, "", 0, false, G, false, ""},
      {"Text6", K::TextBox, "", 0, false, G, false, ""},
      {"Text7", K::TextBox, "", 0, false, G, false, ""},
      {"Label8", K::Label, " File 1", 0, false, G, false, ""},
      {"Label9", K::Label, "Table  2", 0, false, G, false, ""},
      {"Label11", K::Label, "  Output", 0, false, G, false, ""},
      {"Label15", K::Label, "  Warning", 0, false, G, false, "", kRed},
      {"Label20", K::Label, "", 0, false, G, false, ""},
      {"Timer1", K::Timer, "", 0, false, G, true, ""},
  };
  return e;
}

// Returns the first control of that name, or null if there is none. The pointer leads into f, so
// callers keep the FormSpec in a local variable for as long as they use the result.
const ControlSpec* findControl(const FormSpec& f, const std::string& name) {
  for (const ControlSpec& c : f.controls)
    if (c.name == name) return &c;
  return nullptr;
}

// Ties together what belongs to one window, so that a test body can serve both without asking
// which it has.
struct WindowCase {
  const char* name;
  FormSpec (*make)();
  const std::vector<Expected>& (*expected)();
  std::vector<testviews::View> (*views)();
};

void PrintTo(const WindowCase& w, std::ostream* os) { *os << w.name; }

const WindowCase kWindows[] = {
    {"KAVRO", kavroWindowSpec, kavroExpected, testviews::kavroViews},
    {"LUMET9", lumetWindowSpec, lumetExpected, testviews::lumetViews},
};

// No Qt fixture is needed, since these tests read plain data.
class WindowData : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowData, EveryControlOfTheTableWithItsKindCaptionFontAndStart) {
  const FormSpec f = GetParam().make();
  for (const Expected& e : GetParam().expected()) {
    SCOPED_TRACE(e.name);
    const ControlSpec* c = findControl(f, e.name);
    // Stops this window's test at the first missing control, because the lines below dereference
    // c.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, e.kind) << controlKindName(c->kind);
    // A null caption marks a text that may be reworded freely as long as it isn't empty.
    if (e.caption) {
      EXPECT_EQ(c->caption, e.caption);
    } else {
      EXPECT_FALSE(c->caption.empty()) << "a notice line needs a text";
    }
    // A timer shows no text, so the font in its row only fills the place.
    if (e.kind != K::Timer) {
      EXPECT_EQ(c->font.family, e.family);
      // With 12 points in the row, size and weight are both compared; with 0, only the family
      // above is.
      if (e.points > 0) {
        EXPECT_DOUBLE_EQ(c->font.points, e.points);
        EXPECT_EQ(c->font.bold, e.bold);
      }
    }
    EXPECT_EQ(c->visible, e.visible);
    EXPECT_EQ(c->container, e.container);
    EXPECT_EQ(c->textColour, e.colour);
    EXPECT_EQ(c->checked, e.checked);
  }
}

TEST_P(WindowData, HoldsNoControlBeyondTheTableAndNoNameTwice) {
  const FormSpec f = GetParam().make();
  std::set<std::string> names, expected;
  // insert reports false in second when the name is already there. findControl would return the
  // first of two equal names and so would not notice the second.
  for (const ControlSpec& c : f.controls) EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
  for (const Expected& e : GetParam().expected()) expected.insert(e.name);
  // Comparing whole sets catches a control missing from the table, which the test above, going row
  // by row through the table, can't see.
  EXPECT_EQ(names, expected);
}

TEST_P(WindowData, ControlsLieInsideTheClientAreaOnWholePixels) {
  const FormSpec f = GetParam().make();
  // The window's overall size less its border (4 pixels a side) and caption (26).
  const int clientW = f.widthTwips / kTwipsPerPixel - 8;
  const int clientH = f.heightTwips / kTwipsPerPixel - 30;
  for (const ControlSpec& c : f.controls) {
    if (c.kind == K::Timer) continue;
    SCOPED_TRACE(c.name);
    const TwipRect& g = c.geometry;
    // A remainder would be cut off when twips are divided into pixels, shifting or shrinking the
    // control by part of a pixel.
    for (int v : {g.left, g.top, g.width, g.height}) EXPECT_EQ(v % kTwipsPerPixel, 0);
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.height, 0);
    EXPECT_GE(g.left, 0);
    EXPECT_GE(g.top, 0);
    // left + width is the first pixel past the control, so a control ending exactly at the client
    // edge is allowed.
    EXPECT_LE((g.left + g.width) / kTwipsPerPixel, clientW);
    EXPECT_LE((g.top + g.height) / kTwipsPerPixel, clientH);
    if (!c.container.empty()) {
      const ControlSpec* frame = findControl(f, c.container);
      // A container that names no control would otherwise lead to a null dereference in the next
      // check.
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->kind, K::Frame);
      const TwipRect& fr = frame->geometry;
      // Framed controls keep their coordinates relative to the window, like the frame itself, so
      // the edges compare without adding the frame's position.
      EXPECT_GE(g.left, fr.left);
      EXPECT_GE(g.top, fr.top);
      EXPECT_LE(g.left + g.width, fr.left + fr.width);
      EXPECT_LE(g.top + g.height, fr.top + fr.height);
    }
  }
}

// Strict comparisons let controls touch. With a from 0 to 150, a b starting at 150 gives 150 <
// 150, which is false, so they don't overlap; one starting at 135 on the same rows does.
bool overlap(const TwipRect& a, const TwipRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST_P(WindowData, NothingThatShowsTogetherOverlaps) {
  const FormSpec f = GetParam().make();
  for (const testviews::View& view : GetParam().views()) {
    SCOPED_TRACE(view.name);
    for (std::size_t i = 0; i < view.controls.size(); ++i) {
      const ControlSpec* a = findControl(f, view.controls[i]);
      // A name in a view that the spec doesn't have is an error in the view and stops the test for
      // this window.
      ASSERT_NE(a, nullptr) << view.controls[i];
      // Starting at i + 1 takes each pair once: four controls give six comparisons.
      for (std::size_t j = i + 1; j < view.controls.size(); ++j) {
        const ControlSpec* b = findControl(f, view.controls[j]);
        ASSERT_NE(b, nullptr) << view.controls[j];
        // Skips only the pair of a frame and a control it holds. Two controls of the same frame,
        // or a framed control and one outside, are still compared.
        if (a->container == b->name || b->container == a->name) continue;  // a frame holds its controls
        EXPECT_FALSE(overlap(a->geometry, b->geometry)) << a->name << " and " << b->name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowData, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.name); });

TEST(KavroWindow, CaptionPlaceSizeAndDefaultFont) {
  // Twips again: the place is 18 pixels from the left and 110 from the top. The exact width and
  // height matter beyond this test, because the client area is worked out from them.
  FormSpec f = kavroWindowSpec();
  EXPECT_EQ(f.name, "KAVRO");
  EXPECT_EQ(f.caption, "KAVRO4");
  EXPECT_EQ(f.leftTwips, 270);
  EXPECT_EQ(f.topTwips, 1650);
  EXPECT_EQ(f.widthTwips, 11685);
  EXPECT_EQ(f.heightTwips, 9015);
  EXPECT_EQ(f.defaultFont.family, "MS PGothic");
  EXPECT_DOUBLE_EQ(f.defaultFont.points, 9.75);
}

TEST(KavroWindow, OnlyTheTitlesAndTheNoticesStartVisible) {
  std::set<std::string> shown;
  // Binding to a member of the temporary FormSpec keeps the whole object alive until the loop
  // ends.
  for (const ControlSpec& c : kavroWindowSpec().controls)
    if (c.visible) shown.insert(c.name);
  // Equality of sets, so a further control starting visible fails as much as a missing one.
  EXPECT_EQ(shown, (std::set<std::string>{"Label1", "Label2", "Label3", "Label4", "Label5"}));
}

TEST(LumetWindow, CaptionPlaceSizeAndDefaultFont) {
  FormSpec f = lumetWindowSpec();
  // This is the form's name, kept apart from its caption. They happen to be equal here, while
  // KAVRO's differ.
  EXPECT_EQ(f.name, "LUMET9");
  EXPECT_EQ(f.caption, "LUMET9");
  EXPECT_EQ(f.leftTwips, 165);
  EXPECT_EQ(f.topTwips, 1350);
  EXPECT_EQ(f.widthTwips, 11970);
  EXPECT_EQ(f.heightTwips, 8685);
  EXPECT_EQ(f.defaultFont.family, "MS PGothic");
}

TEST(LumetWindow, TimerPictureAndBondSearchBox) {
  FormSpec f = lumetWindowSpec();
  const ControlSpec* timer = findControl(f, "Timer1");
  ASSERT_NE(timer, nullptr);
  // In milliseconds, as the Qt timer takes it over unchanged: 3 seconds until a program sets a
  // shorter interval.
  EXPECT_EQ(timer->timerInterval, 3000);
  EXPECT_FALSE(timer->timerEnabled);
  const ControlSpec* picture = findControl(f, "Picture1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->backColour, 15);
  // The figure's default origin (240, 200) lies inside the picture.
  EXPECT_GT(picture->geometry.width / kTwipsPerPixel, 240);
  EXPECT_GT(picture->geometry.height / kTwipsPerPixel, 200);
}

TEST(LumetWindow, OptionButtonsOfAFrameAreExclusiveInTheModel) {
  // Uses the Form alone, so exclusiveness and frame visibility must come from the model and not
  // from Qt's own button groups.
  Form form(lumetWindowSpec());
  form.setChecked("optMaximum", true);
  // optMinimum starts checked and must give way to optMaximum, while optJCT, checked in Frame2,
  // stays.
  EXPECT_FALSE(form.isChecked("optMinimum"));
  EXPECT_TRUE(form.isChecked("optJCT")) << "another frame's buttons stay";
  form.hide("Frame3");
  // isShown combines a control's own flag with its frame's: Command2 is declared visible but
  // Frame3 is hidden, whereas optMaximum and Frame1 are both visible.
  EXPECT_FALSE(form.isShown("Command2"));
  EXPECT_TRUE(form.isShown("optMaximum"));
  EXPECT_FALSE(form.isShown("optCIF")) << "Frame2 starts hidden";
}

}  // namespace
}  // namespace lyrd
