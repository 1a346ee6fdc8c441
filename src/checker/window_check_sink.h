// The checker's window as the sink and the questioner of a check run: List 1
// and List 2, the option buttons of the input form, the formula, space-group
// and bond-range boxes, and the desktop's prompts and date.
#pragma once
#include "checker/check_sink.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/platform.h"

namespace lyrd::checker {

class WindowCheckSink : public CheckSink, public CheckQuestions {
 public:
  WindowCheckSink(Form& form, Platform& platform) : form_(form), platform_(platform) {}

  void infoLine(std::string_view line) override;
  void warningLine(std::string_view line) override;
  void errorListLine(std::string_view line, RunMessage::Kind kind) override;
  void inputFile(std::string_view name) override;
  void inputForm(InputForm form) override;
  void formulaRead(std::string_view formulaAndPhase, std::string_view spaceGroup) override;
  void bondRangeReplaced(std::string_view range) override;
  std::string dateText() override { return platform_.dateText(); }
  std::string timeText() override { return platform_.timeText(); }

  // The prompt "Computation needs a long time ...": Cancel declines as "N"
  // does; any other answer, an empty one included, goes on.
  bool buildSurroundings(int cellAtoms) override;
  // The prompt for the block's number or name (default 1).
  std::optional<std::string> dataBlock(const std::vector<std::string>& names) override;

 private:
  Form& form_;
  Platform& platform_;
};

}  // namespace lyrd::checker
