// The lines of the input file of a run, as the readers see them: the run
// driver takes them one by one, and a reader that reads a block itself (a
// loop, a text field) takes further lines and may give one back, so that a
// line that ends a block is handled as a line of its own.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace lyrd::checker {

class InputLines {
 public:
  InputLines() = default;
  explicit InputLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // The next line; false at the end of the file.
  bool next(std::string& line) {
    if (pos_ >= lines_.size()) return false;
    line = lines_[pos_++];
    return true;
  }
  // Gives back the line last taken; the next call of next() returns it again.
  void putBack() {
    if (pos_ > 0) --pos_;
  }
  bool atEnd() const { return pos_ >= lines_.size(); }
  // Every line of the file, for a reader that parses the file as a whole.
  const std::vector<std::string>& all() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

}  // namespace lyrd::checker
