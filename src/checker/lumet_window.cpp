#include "checker/lumet_window.h"

#include <utility>

namespace lyrd::checker {

namespace {

// Geometry is written in pixels and stored in twips. The window is 798 x 579
// pixels overall; its client area, less the border and caption, is 790 x 549.
//
// Three views share the window:
//  - start: titles, the notice Label6, the output-mode frame, START, Exit,
//    txtBondSearch and the guidance Text1;
//  - a run: File1, List1, List2 with their labels, the status boxes, Text1,
//    FIG and Exit;
//  - the figure: Picture1, Frame3, Table 2 (List4), Limit View, the status
//    boxes, Text1, txtBondSearch, and still List2, FIG and Exit.
// The header band (status boxes, txtBondSearch, Exit, FIG), Text1 and the
// warnings list along the bottom keep one place in every view; the middle
// holds either the file list and List1 or the figure.
TwipRect px(int left, int top, int width, int height) { return pixelRect(left, top, width, height); }

constexpr const char* kGothic = "MS PGothic";
constexpr const char* kCourier = "Courier New";
constexpr int kRed = 12;
constexpr int kWhite = 15;

ControlSpec make(const char* name, ControlKind kind, const char* caption, TwipRect geometry, bool visible,
                 FontSpec font = FontSpec{kGothic, 9.75, false}, const char* container = "") {
  return controlSpec(name, kind, caption, geometry, visible, std::move(font), container);
}

FontSpec gothic(double points, bool bold) { return FontSpec{kGothic, points, bold}; }
FontSpec courier(double points, bool bold) { return FontSpec{kCourier, points, bold}; }

}  // namespace

FormSpec lumetWindowSpec() {
  FormSpec f;
  f.name = "LUMET9";
  f.caption = "LUMET9";
  f.leftTwips = 165;
  f.topTwips = 1350;
  f.widthTwips = 11970;
  f.heightTwips = 8685;
  f.defaultFont = gothic(9.75, false);

  using K = ControlKind;
  using namespace lumet;
  auto& c = f.controls;
  const bool shown = true, hidden = false;

  // Header: titles on the left, three rows of status boxes, Exit and FIG.
  c.push_back(make(kTitle, K::Label, "LUMET9", px(12, 4, 136, 38), shown, gothic(24, true)));
  c.push_back(make(kVersion, K::Label, "Ver  9.4", px(12, 44, 70, 20), shown, gothic(12, true)));
  c.push_back(make(kVersionDate, K::Label, "(2010/04/08)", px(84, 44, 114, 20), shown, gothic(12, true)));
  c.push_back(make(kInputFileBox, K::TextBox, "", px(200, 4, 140, 22), hidden));  // input file
  c.push_back(make(kFormulaBox, K::TextBox, "", px(344, 4, 250, 22), hidden));  // formula and phase
  c.push_back(make(kSpaceGroupBox, K::TextBox, "", px(598, 4, 100, 22), hidden));  // space group
  c.push_back(make(kCaseBox, K::TextBox, "", px(200, 28, 190, 22), hidden));
  // The notes and measurements beside it take the wider part of the row.
  c.push_back(make(kNoteBox, K::TextBox, "", px(394, 28, 304, 22), hidden));
  c.push_back(make(kDepthBox, K::TextBox, "", px(200, 52, 300, 22), hidden));
  c.push_back(make(kHeaderLabel, K::Label, "", px(504, 52, 100, 22), hidden));
  c.push_back(make(kBondSearchBox, K::TextBox, "5.0", px(608, 52, 90, 22), shown));
  c.push_back(make(kExitButton, K::Button, "Exit", px(708, 6, 70, 32), shown, gothic(12, true)));
  c.push_back(make(kFigButton, K::Button, "FIG", px(708, 42, 70, 32), hidden, gothic(12, true)));

  // Start view: the output mode, the input format (kept hidden), the notice, START.
  c.push_back(make(kModeFrame, K::Frame, "", px(12, 84, 170, 136), shown));
  c.push_back(make(kModeTitle, K::Label, " Output mode", px(20, 92, 154, 18), shown, gothic(9.75, true), kModeFrame));
  c.push_back(make(kNoOutputOption, K::OptionButton, "no output", px(28, 114, 146, 22), shown, gothic(9.75, false),
                   kModeFrame));
  ControlSpec minimum = make(kMinimumOption, K::OptionButton, "minimum", px(28, 138, 146, 22), shown,
                             gothic(9.75, false), kModeFrame);
  minimum.checked = true;
  c.push_back(std::move(minimum));
  c.push_back(make(kStandardOption, K::OptionButton, "standard", px(28, 162, 146, 22), shown, gothic(9.75, false),
                   kModeFrame));
  c.push_back(make(kMaximumOption, K::OptionButton, "maximum", px(28, 186, 146, 22), shown, gothic(9.75, false),
                   kModeFrame));

  c.push_back(make(kFormatFrame, K::Frame, "", px(190, 84, 200, 136), hidden));
  c.push_back(make(kFormatTitle, K::Label, " Input Format", px(198, 92, 184, 18), shown, gothic(9.75, true),
                   kFormatFrame));
  c.push_back(make(kStdOption, K::OptionButton, " STD", px(206, 114, 80, 22), shown, gothic(9.75, false),
                   kFormatFrame));
  c.push_back(make(kLpfOption, K::OptionButton, " LPF", px(206, 138, 80, 22), shown, gothic(9.75, false),
                   kFormatFrame));
  ControlSpec jct = make(kJctOption, K::OptionButton, "JCT", px(206, 162, 80, 22), shown, gothic(9.75, false),
                         kFormatFrame);
  jct.checked = true;
  c.push_back(std::move(jct));
  c.push_back(make(kCifOption, K::OptionButton, "CIF", px(206, 186, 80, 22), shown, gothic(9.75, false), kFormatFrame));
  c.push_back(make(kLpfLabel, K::Label, " LPF", px(294, 140, 80, 18), shown, gothic(9.75, false), kFormatFrame));
  c.push_back(make(kJctLabel, K::Label, "JCT", px(294, 164, 80, 18), shown, gothic(9.75, false), kFormatFrame));
  c.push_back(make(kCifLabel, K::Label, "CIF", px(294, 188, 80, 18), shown, gothic(9.75, false), kFormatFrame));

  c.push_back(make(kNotice, K::Label,
                   "Choose the output mode and the bond search range (A, box at the top), then press START.",
                   px(12, 232, 600, 20), shown, gothic(9.75, true)));
  c.push_back(make(kStartButton, K::Button, "START", px(480, 406, 130, 52), shown, gothic(12, true)));

  // Run view: the files of the working folder and the information list.
  c.push_back(make(kFileListTitle, K::Label, " File 1", px(12, 80, 150, 16), hidden, gothic(9.75, true)));
  c.push_back(make(kFileList, K::FileListBox, "", px(12, 96, 150, 306), hidden));
  c.push_back(make(kOutputTitle, K::Label, "  Output", px(170, 80, 200, 16), hidden, gothic(9.75, true)));
  c.push_back(make(kInfoList, K::ListBox, "", px(170, 96, 608, 306), shown, courier(9.75, false)));

  // Figure view: the picture, its buttons and Table 2.
  ControlSpec picture = make(kPicture, K::Picture, "", px(12, 80, 460, 322), hidden);
  picture.backColour = kWhite;
  c.push_back(std::move(picture));

  c.push_back(make(kToolFrame, K::Frame, "", px(480, 74, 298, 244), hidden));
  // Rotations on the left, the other tools on the right.
  const FontSpec tool = gothic(9.75, false);
  c.push_back(make(kRotateXButton, K::Button, "  Rotation about      x-axis", px(488, 84, 138, 36), shown, tool,
                   kToolFrame));
  c.push_back(make(kRotateYButton, K::Button, "  Rotation about      y-axis", px(488, 124, 138, 36), shown, tool,
                   kToolFrame));
  c.push_back(make(kRotateZButton, K::Button, "  Rotation about       z-axis", px(488, 164, 138, 36), shown, tool,
                   kToolFrame));
  c.push_back(make(kSpinButton, K::Button, " Continuous       Rotation about     y-axis", px(488, 204, 138, 50), shown,
                   tool, kToolFrame));
  c.push_back(make(kPauseButton, K::Button, "Pause/Restart", px(488, 258, 138, 28), shown, tool, kToolFrame));
  c.push_back(make(kScaleButton, K::Button, "Change of Scale", px(632, 84, 138, 28), shown, tool, kToolFrame));
  c.push_back(make(kRestoreButton, K::Button, "Restore", px(632, 116, 138, 28), shown, tool, kToolFrame));
  c.push_back(make(kColourButton, K::Button, "Colour", px(632, 148, 138, 28), shown, tool, kToolFrame));
  c.push_back(make(kShiftButton, K::Button, "Shift Figure", px(632, 180, 138, 28), shown, tool, kToolFrame));
  c.push_back(make(kMeasureButton, K::Button, " Distance/  Angle", px(632, 212, 138, 36), shown, tool, kToolFrame));
  c.push_back(make(kAtomLabelCheck, K::CheckBox, "Atom Label", px(636, 254, 134, 22), shown, tool, kToolFrame));
  c.push_back(make(kAtomNumberCheck, K::CheckBox, "Atom ID-No.", px(636, 278, 134, 22), shown, tool, kToolFrame));
  c.push_back(make(kEllipsoidCheck, K::CheckBox, "Ellipsoids 50%", px(492, 290, 134, 22), shown, tool, kToolFrame));
  c.push_back(make(kLegendCheck, K::CheckBox, "Legend", px(636, 300, 134, 18), shown, tool, kToolFrame));

  c.push_back(make(kTableTitle, K::Label, "Table  2", px(480, 324, 200, 16), hidden, gothic(9.75, true)));
  c.push_back(make(kTable, K::ListBox, "", px(480, 340, 200, 118), hidden, courier(12, false)));
  c.push_back(make(kLimitViewButton, K::Button, "Limit View", px(688, 340, 90, 28), hidden, tool));
  // Back from the figure to the file list (the figure view only).
  c.push_back(make(kBackToFilesButton, K::Button, "<< File 1", px(688, 430, 90, 28), hidden, tool));
  c.push_back(make(kGeneralViewButton, K::Button, "General View", px(688, 370, 90, 28), hidden, tool));
  c.push_back(make(kSavePictureButton, K::Button, "Save picture", px(688, 400, 90, 28), hidden, tool));

  // The report view, in the middle where File 1 and List1 stand.
  ControlSpec report = make(kReportView, K::MultiLineTextBox, "", px(12, 80, 766, 322), hidden, courier(9.75, false));
  report.document = true;
  c.push_back(std::move(report));
  ControlSpec find = make(kReportFindButton, K::Button, "Find (Ctrl+F)", px(578, 430, 100, 28), hidden, tool);
  find.shortcut = "Ctrl+F";
  c.push_back(std::move(find));

  // Guidance under the middle, warnings along the bottom.
  c.push_back(make(kGuidance, K::MultiLineTextBox, "", px(12, 406, 460, 52), hidden, courier(12, true)));
  ControlSpec warning = make(kWarningTitle, K::Label, "  Warning", px(12, 460, 200, 16), hidden, gothic(9.75, true));
  warning.textColour = kRed;
  c.push_back(std::move(warning));
  ControlSpec list2 = make(kWarnings, K::ListBox, "", px(12, 476, 766, 68), hidden, courier(9.75, false));
  list2.textColour = kRed;
  list2.followsNewest = true;  // the messages are read at their end
  c.push_back(std::move(list2));

  ControlSpec timer = make(kTimer, K::Timer, "", px(0, 0, 0, 0), shown);
  timer.timerInterval = 3000;
  timer.timerEnabled = false;
  c.push_back(std::move(timer));
  return f;
}

}  // namespace lyrd::checker
