// The pool of batch jobs: results in the order given, and jobs that may write
// the same report never overtaking one another.
#include "frontends/batch/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lyrd {
namespace {

// Keys clash when equal or one is the other followed by "_" (a file's report
// and the report of one of its blocks).
bool clash(const std::string& a, const std::string& b) {
  auto under = [](const std::string& longer, const std::string& stem) {
    return longer.size() > stem.size() && longer[stem.size()] == '_' && longer.compare(0, stem.size(), stem) == 0;
  };
  return a == b || under(a, b) || under(b, a);
}

TEST(OrderedPool, AWaitingJobNeverOvertakesAnEarlierOneItClashesWith) {
  // a_x runs; a waits for it; a_y clashes with a (not with a_x) and must
  // wait for a, though a worker is free the whole time a_x runs.
  std::mutex mutex;
  std::vector<std::string> started, emitted;
  std::atomic<bool> allSubmitted{false};
  OrderedPool<std::string, std::string> pool(
      3, 8,
      [&](std::size_t, std::string& key) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          started.push_back(key);
        }
        if (key == "a_x") {
          // Long enough for a free worker to take a_y if it were allowed to.
          while (!allSubmitted) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return key;
      },
      [&](std::string& r) { emitted.push_back(r); }, clash);
  for (const char* key : {"a_x", "a", "a_y"}) pool.submit(key, key);
  allSubmitted = true;
  pool.finish();
  EXPECT_EQ(started, (std::vector<std::string>{"a_x", "a", "a_y"}));
  EXPECT_EQ(emitted, (std::vector<std::string>{"a_x", "a", "a_y"}));
}

}  // namespace
}  // namespace lyrd
