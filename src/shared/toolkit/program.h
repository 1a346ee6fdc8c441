// A program as the front ends see it: a form model whose handlers the program
// has set, built on the platform services of the front end that runs it.
#pragma once
#include <functional>
#include <memory>

#include "shared/toolkit/form.h"
#include "shared/toolkit/platform.h"

namespace lyrd {

class Program {
 public:
  virtual ~Program() = default;
  virtual Form& form() = 0;
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Platform&)>;

}  // namespace lyrd
