// The arguments of a batch run read by a table of options: each row names
// an option, says whether a value follows it and takes it. A new option is
// one row.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lyrd {

struct BatchOption {
  std::string_view name;
  // The complaint when the value is missing; nullptr for an option that takes none.
  const char* needs = nullptr;
  // Takes the option (its value, "" for one without): "" when taken, else
  // what is wrong with it.
  std::function<std::string(const std::string& value)> take;
};

// Reads `args` by `table`: each option by its row, an unknown argument
// beginning with "--" refused, every other argument handed to `plain`.
// "" when all were taken, else the first complaint.
inline std::string readOptions(const std::vector<std::string>& args, const std::vector<BatchOption>& table,
                               const std::function<void(const std::string&)>& plain) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    const BatchOption* row = nullptr;
    for (const BatchOption& o : table)
      if (o.name == a) row = &o;
    if (!row) {
      if (a.rfind("--", 0) == 0) return "unknown option '" + a + "'";
      plain(a);
      continue;
    }
    std::string value;
    if (row->needs) {
      if (k + 1 >= args.size()) return row->needs;
      value = args[++k];
    }
    if (std::string why = row->take(value); !why.empty()) return why;
  }
  return {};
}

// Says what is wrong with the arguments and gives the exit status of bad usage.
inline int batchUsage(std::ostream& err, const char* program, const std::string& why) {
  err << program << ": " << why << " (see --help)\n";
  return 2;
}

}  // namespace lyrd
