// The arguments of a batch run, read one after another: an option, the
// value after it, and the usage message that ends a run with status 2.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace lyrd {

class BatchArguments {
 public:
  BatchArguments(const std::vector<std::string>& args, const char* program, std::ostream& err)
      : args_(args), program_(program), err_(err) {}

  // The next argument; false when there is none.
  bool next(std::string& arg) {
    if (pos_ >= args_.size()) return false;
    arg = args_[pos_++];
    return true;
  }
  // The value that follows the option just read; false when it is missing.
  bool value(std::string& into) { return next(into); }
  // Says what is wrong and gives the exit status of bad usage.
  int usage(const std::string& why) {
    err_ << program_ << ": " << why << " (see --help)\n";
    return 2;
  }

 private:
  const std::vector<std::string>& args_;
  const char* program_;
  std::ostream& err_;
  std::size_t pos_ = 0;
};

}  // namespace lyrd
