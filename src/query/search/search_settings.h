// How GO searches a database file. `threads` 0 selects the plain search,
// line by line on one thread (the reference the fast scan must agree with);
// the default is the number of cores, at most 8. `blockBytes` is read at a
// time (at least 1); a block grows, for the scan at hand, while one entry
// does not fit into it.
#pragma once
#include <cstddef>

namespace lyrd::query {

int defaultSearchThreads();
inline constexpr std::size_t kDefaultSearchBlockBytes = std::size_t{4} << 20;
struct SearchSettings {
  int threads = defaultSearchThreads();
  std::size_t blockBytes = kDefaultSearchBlockBytes;
};

}  // namespace lyrd::query
