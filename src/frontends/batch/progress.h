// Progress of a long batch run on standard error: at most once a second and
// only when standard error is a terminal, so logs and pipes stay clean.
#pragma once
#include <chrono>
#include <string>

namespace lyrd {

class Progress {
 public:
  Progress();
  // Shows `text` unless a line was shown less than a second ago.
  void show(const std::string& text);
  // Clears the progress line at the end.
  void done();

 private:
  bool terminal_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace lyrd
