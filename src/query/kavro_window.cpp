#include "query/kavro_window.h"

#include <utility>

namespace lyrd::query {

namespace {

// Geometry is written in pixels and stored in twips. The window is 779 x 601
// pixels overall; its client area, less the border and caption, is 771 x 571.
//
// Which controls show together decides the layout:
//  - after start-up: titles, the notices Label4/Label5, Text1, List1,
//    Label6/List2, Text3, START and EXIT;
//  - after START or GO: List1, both lists, Text2, Text3, Text4, START, EXIT;
//  - question entry: Text1 with its long guidance, the four question
//    buttons, both lists, Text2, GO and 再入力.
// Only controls that never show together share a place: Text4 sits where
// Text1 is, and List1 lies under the question buttons.
TwipRect px(int left, int top, int width, int height) { return pixelRect(left, top, width, height); }

ControlSpec make(const char* name, ControlKind kind, const char* caption, double points, TwipRect geometry,
                 bool visible = false) {
  return controlSpec(name, kind, caption, geometry, visible, FontSpec{"MS PGothic", points, true});
}

constexpr int kRed = 12;

}  // namespace

FormSpec kavroWindowSpec() {
  FormSpec f;
  f.name = "KAVRO";
  f.caption = "KAVRO4";
  f.leftTwips = 270;
  f.topTwips = 1650;
  f.widthTwips = 11685;
  f.heightTwips = 9015;
  f.defaultFont = FontSpec{"MS PGothic", 9.75, false};

  using K = ControlKind;
  auto& c = f.controls;
  // Title row; these and the two notices are the only controls shown at start.
  c.push_back(make(kavro::kTitle, K::Label, "KAVRO4", 26.25, px(12, 6, 150, 42), true));
  c.push_back(make(kavro::kVersion, K::Label, "Ver. 4.1", 14.25, px(170, 22, 86, 24), true));
  c.push_back(make(kavro::kVersionDate, K::Label, "(2012.04.16)", 14.25, px(258, 22, 130, 24), true));
  c.push_back(make(kavro::kCopyNotice, K::Label, "登録番号をコピーして START: その 1 件を出力します。", 12, px(12, 54, 496, 20), true));
  c.push_back(make(kavro::kQuestionNotice, K::Label, "コピーせずに START: 質問文を入れて検索します。", 12, px(12, 76, 496, 20), true));

  // The four run buttons, two by two at the top right.
  c.push_back(make(kavro::kStart, K::Button, "START", 14.25, px(520, 10, 116, 38)));
  c.push_back(make(kavro::kExit, K::Button, "EXIT", 14.25, px(643, 10, 116, 38)));
  c.push_back(make(kavro::kGo, K::Button, "ＧＯ", 14.25, px(520, 54, 116, 38)));
  c.push_back(make(kavro::kEnterAgain, K::Button, "再入力", 14.25, px(643, 54, 116, 38)));

  // Guidance, and the closing hint in its place once a run has ended.
  c.push_back(make(kavro::kGuidance, K::MultiLineTextBox, "", 14.25, px(12, 102, 480, 204)));
  c.push_back(make(kavro::kClosingHint, K::MultiLineTextBox, "", 9.75, px(12, 102, 480, 58)));

  // The two trace lists beside the guidance.
  c.push_back(make(kavro::kTraceCaption, K::Label, "List2", 9.75, px(500, 102, 259, 16)));
  c.push_back(make(kavro::kTrace, K::ListBox, "", 9.75, px(500, 118, 259, 84)));
  c.back().followsNewest = true;  // the trace is read at its end
  c.push_back(make(kavro::kMessagesCaption, K::Label, "List3", 9.75, px(500, 206, 259, 16)));
  c.push_back(make(kavro::kMessages, K::ListBox, "", 9.75, px(500, 222, 259, 84)));

  // Question buttons under the guidance ("下に並んだボタン"); List1 takes
  // their place and the space below once a run starts.
  c.push_back(make(kavro::kNameQuestion, K::Button, "Compound Name", 15.75, px(12, 312, 200, 40)));
  c.push_back(make(kavro::kFormulaQuestion, K::Button, "Chemical  Formula", 15.75, px(218, 312, 200, 40)));
  c.push_back(make(kavro::kSpaceGroupQuestion, K::Button, "Space Group", 15.75, px(424, 312, 200, 40)));
  c.push_back(make(kavro::kCellQuestion, K::Button, "Cell", 15.75, px(630, 312, 129, 40)));
  c.push_back(make(kavro::kListing, K::ListBox, "", 12, px(12, 312, 747, 120)));

  // Status and errors along the bottom. Text2 holds two lines of its 12-point
  // text; the red Text3 holds four lines, enough for one reason for each
  // database file that cannot be read, with long paths wrapped.
  c.push_back(make(kavro::kStatus, K::MultiLineTextBox, "", 12, px(12, 436, 747, 50)));
  ControlSpec text3 = make(kavro::kWarnings, K::MultiLineTextBox, "", 9.75, px(12, 490, 747, 80));
  text3.textColour = kRed;
  c.push_back(std::move(text3));
  return f;
}

}  // namespace lyrd::query
