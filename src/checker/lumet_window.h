// The checker's one window, LUMET9, declared as data: every control with its
// kind, caption, font, colour, start visibility, frame and place.
//
// The controls' names, each given once: the logic addresses a control by
// these constants, so a misspelt name does not compile. The names are the
// window's own (kind and number), which session scripts and the front ends
// see; the constants say what each control is for.
#pragma once
#include "shared/toolkit/form.h"

namespace lyrd::checker {

namespace lumet {

// The header band: titles, status boxes, the bond search range, Exit, FIG.
inline constexpr const char* kTitle = "Label1";
inline constexpr const char* kVersion = "Label2";
inline constexpr const char* kVersionDate = "Label3";
inline constexpr const char* kInputFileBox = "Text4";   // the clicked file
inline constexpr const char* kFormulaBox = "Text3";     // formula and phase
inline constexpr const char* kSpaceGroupBox = "Text7";
inline constexpr const char* kCaseBox = "Text2";        // what the figure shows
inline constexpr const char* kNoteBox = "Text5";        // the figure's notes and range
inline constexpr const char* kDepthBox = "Text6";       // the figure's range of display
inline constexpr const char* kHeaderLabel = "Label20";  // an empty label beside the range box
inline constexpr const char* kBondSearchBox = "txtBondSearch";
inline constexpr const char* kExitButton = "Command1";
inline constexpr const char* kFigButton = "Command9";

// The start view: output mode, input format (kept hidden), notice, START.
inline constexpr const char* kModeFrame = "Frame1";
inline constexpr const char* kModeTitle = "Label5";
inline constexpr const char* kNoOutputOption = "optNoOutput";
inline constexpr const char* kMinimumOption = "optMinimum";
inline constexpr const char* kStandardOption = "optStandard";
inline constexpr const char* kMaximumOption = "optMaximum";
inline constexpr const char* kFormatFrame = "Frame2";
inline constexpr const char* kFormatTitle = "Label4";
inline constexpr const char* kStdOption = "optSTD";
inline constexpr const char* kLpfOption = "optLPF";
inline constexpr const char* kJctOption = "optJCT";
inline constexpr const char* kCifOption = "optCIF";
inline constexpr const char* kLpfLabel = "Label10";
inline constexpr const char* kJctLabel = "Label16";
inline constexpr const char* kCifLabel = "Label17";
inline constexpr const char* kNotice = "Label6";
inline constexpr const char* kStartButton = "Command11";

// The run view: the working folder's files and the information list.
inline constexpr const char* kFileListTitle = "Label8";
inline constexpr const char* kFileList = "File1";
inline constexpr const char* kOutputTitle = "Label11";
inline constexpr const char* kInfoList = "List1";

// The figure view: the picture, its tools and Table 2.
inline constexpr const char* kPicture = "Picture1";
inline constexpr const char* kToolFrame = "Frame3";
inline constexpr const char* kRotateXButton = "Command3";
inline constexpr const char* kRotateYButton = "Command4";
inline constexpr const char* kRotateZButton = "Command5";
inline constexpr const char* kSpinButton = "Command6";
inline constexpr const char* kPauseButton = "Command7";
inline constexpr const char* kScaleButton = "Command2";
inline constexpr const char* kRestoreButton = "Command8";
inline constexpr const char* kColourButton = "Command10";
inline constexpr const char* kShiftButton = "Command14";
inline constexpr const char* kMeasureButton = "Command13";
inline constexpr const char* kAtomLabelCheck = "Check2";
inline constexpr const char* kAtomNumberCheck = "Check1";
inline constexpr const char* kEllipsoidCheck = "Check3";  // atoms as 50 % ellipsoids
inline constexpr const char* kTableTitle = "Label9";
inline constexpr const char* kTable = "List4";
inline constexpr const char* kLimitViewButton = "Command12";
inline constexpr const char* kBackToFilesButton = "Command15";
// Beyond the figure's own tools: the legend switch, the general view, saving
// the picture.
inline constexpr const char* kLegendCheck = "Check4";
inline constexpr const char* kGeneralViewButton = "Command16";
inline constexpr const char* kSavePictureButton = "Command17";

// The report view: a report (.tlr) clicked in File 1, read-only, with a
// search (Ctrl+F); << File 1 leads back.
inline constexpr const char* kReportView = "Text8";
inline constexpr const char* kReportFindButton = "Command18";

// Along the bottom: guidance, warnings; and the rotation timer.
inline constexpr const char* kGuidance = "Text1";
inline constexpr const char* kWarningTitle = "Label15";
inline constexpr const char* kWarnings = "List2";
inline constexpr const char* kTimer = "Timer1";

}  // namespace lumet

FormSpec lumetWindowSpec();

}  // namespace lyrd::checker
