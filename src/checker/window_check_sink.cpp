/*
 * Connects a check run to the window: lines and values from the run go to the form's lists, boxes
 * and options, and the run's questions become prompts. Each prompt's answer is returned to the
 * run, which waits for it before going on.
 */
#include "checker/window_check_sink.h"

#include "checker/lumet_window.h"
#include "shared/conventions/number_text.h"

namespace lyrd::checker {

void WindowCheckSink::infoLine(std::string_view line) { form_.listAdd(lumet::kInfoList, line); }

void WindowCheckSink::warningLine(std::string_view line) { form_.listAdd(lumet::kWarnings, line); }

// Errors share the warnings list, and their kind is not shown.
void WindowCheckSink::errorListLine(std::string_view line, RunMessage::Kind) {
  form_.listAdd(lumet::kWarnings, line);
}

void WindowCheckSink::inputFile(std::string_view name) { form_.setText(lumet::kInputFileBox, name); }

void WindowCheckSink::inputForm(InputForm form) {
  form_.setChecked(form == InputForm::Cif ? lumet::kCifOption : lumet::kJctOption, true);
}

void WindowCheckSink::formulaRead(std::string_view formulaAndPhase, std::string_view spaceGroup) {
  form_.setText(lumet::kFormulaBox, formulaAndPhase);
  form_.setText(lumet::kSpaceGroupBox, spaceGroup);
}

void WindowCheckSink::bondRangeReplaced(std::string_view range) { form_.setText(lumet::kBondSearchBox, range); }

// The count is ignored; the 300 in the message repeats the limit AllStr tests before asking.
bool WindowCheckSink::buildSurroundings(int) {
  PromptRequest request;
  request.message = "Computation needs a long time, No. of Atoms > 300,\r\nPut in 'Y'  if you continue, else 'N'";
  request.defaultAnswer = "N";
  request.leftTwips = 3000;
  request.topTwips = 6000;
  const PromptResult answer = platform_.promptResult(request);
  // Cancelling or the exact text "N" declines, and other text continues.
  return !answer.cancelled && answer.text != "N";
}

std::optional<std::string> WindowCheckSink::dataBlock(const std::vector<std::string>& names) {
  const std::string count = wholeNumberText(static_cast<long long>(names.size()));
  PromptRequest p;
  p.message = "This file holds " + count + " data blocks with atom sites." + "\r\n" + "Number (1 to " + count +
              ") or name of the block to check";
  p.defaultAnswer = "1";
  p.leftTwips = 3000;
  p.topTwips = 4000;
  PromptResult answer = platform_.promptResult(p);
  if (answer.cancelled) return std::nullopt;
  // The answer goes back as typed; neither the number's range nor the name is checked here.
  return answer.text;
}

}  // namespace lyrd::checker
