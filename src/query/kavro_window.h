// The query program's one window, KAVRO, declared as data: every control with
// its kind, caption, font, colour, start visibility and place. The logic
// names the controls by the constants below, by what they do.
#pragma once
#include "shared/toolkit/form.h"

namespace lyrd::query {

FormSpec kavroWindowSpec();

namespace kavro {

// The title row and the two notices shown at start.
inline constexpr const char* kTitle = "Label1";
inline constexpr const char* kVersion = "Label2";
inline constexpr const char* kVersionDate = "Label3";
inline constexpr const char* kCopyNotice = "Label4";
inline constexpr const char* kQuestionNotice = "Label5";

// The run buttons.
inline constexpr const char* kStart = "Command1";
inline constexpr const char* kGo = "Command2";
inline constexpr const char* kEnterAgain = "Command3";  // 再入力
inline constexpr const char* kExit = "Command4";

// The question buttons.
inline constexpr const char* kNameQuestion = "Command5";
inline constexpr const char* kFormulaQuestion = "Command6";
inline constexpr const char* kSpaceGroupQuestion = "Command7";
inline constexpr const char* kCellQuestion = "Command8";

// Text boxes: the guidance, the status line, the red warnings and the
// closing hint that takes the guidance's place once a run has ended.
inline constexpr const char* kGuidance = "Text1";
inline constexpr const char* kStatus = "Text2";
inline constexpr const char* kWarnings = "Text3";
inline constexpr const char* kClosingHint = "Text4";

// Lists: the listing of entries and results, the trace of settings, and
// the questions and messages; with the captions of the last two.
inline constexpr const char* kListing = "List1";
inline constexpr const char* kTrace = "List2";
inline constexpr const char* kTraceCaption = "Label6";
inline constexpr const char* kMessages = "List3";
inline constexpr const char* kMessagesCaption = "Label7";

}  // namespace kavro

}  // namespace lyrd::query
