#include "query/kavro_window.h"

namespace lyrd {

namespace {

// Geometry is given in pixels here and stored in twips.
TwipRect px(int left, int top, int width, int height) {
  return {left * kTwipsPerPixel, top * kTwipsPerPixel, width * kTwipsPerPixel, height * kTwipsPerPixel};
}

ControlSpec make(const char* name, ControlKind kind, const char* caption, double points, bool visible,
                 TwipRect geometry) {
  ControlSpec c;
  c.name = name;
  c.kind = kind;
  c.caption = caption;
  c.font = FontSpec{"MS PGothic", points, true};
  c.visible = visible;
  c.geometry = geometry;
  return c;
}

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
  // Title row.
  c.push_back(make("Label1", K::Label, "KAVRO4", 26.25, true, px(16, 6, 200, 44)));
  c.push_back(make("Label2", K::Label, "Ver. 4.1", 14.25, true, px(220, 18, 100, 26)));
  c.push_back(make("Label3", K::Label, "(2012.04.16)", 14.25, true, px(324, 18, 140, 26)));
  // The notices shown until START.
  c.push_back(make("Label4", K::Label, "結晶構造データベースから登録番号または質問文で化合物を検索します。", 12, true,
                   px(16, 60, 740, 24)));
  c.push_back(make("Label5", K::Label, "登録番号をクリップボードにコピーして START ボタンを押してください。", 12, true,
                   px(16, 86, 740, 24)));
  // Buttons, right-hand column.
  c.push_back(make("Command1", K::Button, "START", 14.25, false, px(640, 120, 120, 36)));
  c.push_back(make("Command2", K::Button, "ＧＯ", 14.25, false, px(640, 164, 120, 36)));
  c.push_back(make("Command3", K::Button, "再入力", 14.25, false, px(640, 208, 120, 36)));
  c.push_back(make("Command4", K::Button, "EXIT", 14.25, false, px(640, 252, 120, 36)));
  // The three question buttons under the guidance box.
  c.push_back(make("Command5", K::Button, "Compound Name", 15.75, false, px(16, 300, 196, 36)));
  c.push_back(make("Command6", K::Button, "Chemical  Formula", 15.75, false, px(222, 300, 196, 36)));
  c.push_back(make("Command7", K::Button, "Space Group", 15.75, false, px(428, 300, 196, 36)));
  // Text boxes.
  c.push_back(make("Text1", K::MultiLineTextBox, "", 14.25, false, px(16, 118, 608, 176)));
  c.push_back(make("Text2", K::MultiLineTextBox, "", 12, false, px(16, 344, 608, 52)));
  ControlSpec text3 = make("Text3", K::MultiLineTextBox, "", 9.75, false, px(16, 402, 608, 40));
  text3.textColour = 12;  // red
  c.push_back(text3);
  c.push_back(make("Text4", K::MultiLineTextBox, "", 9.75, false, px(16, 548, 744, 46)));
  // Lists.
  c.push_back(make("List1", K::ListBox, "", 12, false, px(16, 118, 608, 176)));
  c.push_back(make("Label6", K::Label, "List2", 9.75, false, px(16, 448, 100, 16)));
  c.push_back(make("List2", K::ListBox, "", 9.75, false, px(16, 464, 370, 80)));
  c.push_back(make("Label7", K::Label, "List3", 9.75, false, px(392, 448, 100, 16)));
  c.push_back(make("List3", K::ListBox, "", 9.75, false, px(392, 464, 368, 80)));
  return f;
}

}  // namespace lyrd
