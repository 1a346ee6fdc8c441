// Independent jobs on several threads, their results handed back in the
// order the jobs were given: a batch run prints exactly what one thread
// would print. Jobs whose keys clash (runs that may write the same report
// file) run one after another, in the order given, never at the same time.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lyrd {

template <class Job, class Result>
class OrderedPool {
 public:
  // `work` runs on worker `worker` (0 to workers - 1; one job at a time on
  // each); `emit` runs on the thread that submits, in submission order.
  using Work = std::function<Result(std::size_t worker, Job& job)>;
  using Emit = std::function<void(Result& result)>;
  // Whether jobs of keys `a` and `b` must not run at the same time; it must
  // hold for equal keys. Without one, keys clash when they are equal.
  using Clash = std::function<bool(const std::string& a, const std::string& b)>;

  // With one worker the jobs run on the submitting thread itself. At most
  // `window` jobs are waiting or done but not yet emitted, so memory stays
  // flat however many jobs are given.
  OrderedPool(std::size_t workers, std::size_t window, Work work, Emit emit, Clash clash = {})
      : work_(std::move(work)), emit_(std::move(emit)), clash_(std::move(clash)),
        window_(window < workers ? workers : window) {
    if (workers > 1)
      for (std::size_t w = 0; w < workers; ++w) threads_.emplace_back([this, w] { workerLoop(w); });
  }
  ~OrderedPool() { finish(); }
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  void submit(Job job, std::string key) {
    if (threads_.empty()) {
      Result r = work_(0, job);
      emit_(r);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      emitReady(lock);
      if (submitted_ - emitted_ < window_) break;
      resultReady_.wait(lock);
    }
    jobs_.push_back(Pending{submitted_++, std::move(key), std::move(job)});
    jobReady_.notify_one();
  }

  // Waits for every job and emits the remaining results; ends the workers.
  void finish() {
    if (threads_.empty()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      emitReady(lock);
      if (emitted_ == submitted_) break;
      resultReady_.wait(lock);
    }
    closing_ = true;
    jobReady_.notify_all();  // every worker ends
    lock.unlock();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  struct Pending {
    std::size_t seq;
    std::string key;
    Job job;
  };

  void emitReady(std::unique_lock<std::mutex>& lock) {
    for (auto it = done_.find(emitted_); it != done_.end(); it = done_.find(emitted_)) {
      Result r = std::move(it->second);
      done_.erase(it);
      ++emitted_;
      lock.unlock();
      emit_(r);
      lock.lock();
    }
  }

  bool clashesWithAny(const std::string& key, const std::vector<std::string>& keys) const {
    for (const std::string& k : keys)
      if (clash_ ? clash_(key, k) : key == k) return true;
    return false;
  }

  // The first waiting job whose key clashes with no running job and no
  // earlier waiting job; jobs_.end() when there is none. Nearly always the
  // first job: the keys of the jobs passed over are gathered only then.
  typename std::deque<Pending>::iterator nextRunnable() {
    std::vector<std::string> earlier;
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
      if (!clashesWithAny(it->key, running_) && !clashesWithAny(it->key, earlier)) return it;
      earlier.push_back(it->key);
    }
    return jobs_.end();
  }

  void workerLoop(std::size_t worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      auto it = jobs_.end();
      jobReady_.wait(lock, [&] {
        it = nextRunnable();
        return it != jobs_.end() || (closing_ && jobs_.empty());
      });
      if (it == jobs_.end()) return;
      Pending p = std::move(*it);
      jobs_.erase(it);
      running_.push_back(p.key);
      // Wakes one more worker while jobs wait: wake-ups go down the line
      // instead of every worker waking for every job.
      if (!jobs_.empty()) jobReady_.notify_one();
      lock.unlock();
      Result r = work_(worker, p.job);
      lock.lock();
      running_.erase(std::find(running_.begin(), running_.end(), p.key));
      done_.emplace(p.seq, std::move(r));
      resultReady_.notify_one();
      // A job held back by this key may run now.
      if (!jobs_.empty()) jobReady_.notify_one();
    }
  }

  Work work_;
  Emit emit_;
  Clash clash_;
  std::size_t window_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable jobReady_, resultReady_;
  std::deque<Pending> jobs_;
  std::vector<std::string> running_;  // keys of the jobs running now
  std::map<std::size_t, Result> done_;
  std::size_t submitted_ = 0, emitted_ = 0;
  bool closing_ = false;
};

}  // namespace lyrd
