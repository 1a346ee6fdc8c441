// LUMET9, the checker: its window and the start-up of its session. The checks
// themselves (readers, symmetry, distances, figure) arrive with later work.
#pragma once
#include <string>

#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"
#include "shared/toolkit/text_files.h"

namespace lyrd {

class LumetProgram : public Program {
 public:
  explicit LumetProgram(Platform& platform);
  Form& form() override { return form_; }

 private:
  void startUp();
  void onStart();
  void onExit();

  Form form_;
  Platform& platform_;
  TextFiles files_;
  std::string DataFolder, workingFolder;
};

}  // namespace lyrd
