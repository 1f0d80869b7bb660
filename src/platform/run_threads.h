#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/write_behind.h"

namespace quillmark {

/// The threads of a run: every part that works beside the run's own thread lives behind
/// this. With one thread all the work is done in order on the run's thread, by the same code.
class RunThreads {
 public:
  explicit RunThreads(int count) : count_(count < 1 ? 1 : count), output_(count_ > 1) {}
  ~RunThreads();
  RunThreads(const RunThreads&) = delete;
  RunThreads& operator=(const RunThreads&) = delete;

  int Count() const { return count_; }
  /// The listing's and the console's output, in the run's order; on a thread of its own
  /// from two threads on.
  WriteBehind& Output() { return output_; }
  /// Does `work(0)` to `work(count - 1)`, spread over the threads (the caller's among them),
  /// and returns once all are done. The tasks must not touch each other's data. A failure
  /// of one is thrown here: that of the lowest index, as in a run on one thread. Called from
  /// the run's own thread only.
  void ForEach(size_t count, const std::function<void(size_t)>& work) { Beside({}, count, work); }
  /// ForEach while the run's thread does `own()`, which comes before the tasks when there is
  /// one thread: for a stage done in order, whose data then stays with one processor. A
  /// failure of `own` is thrown before any of the tasks'.
  void Beside(const std::function<void()>& own, size_t count,
              const std::function<void(size_t)>& work);

 private:
  /// The helpers' loop: each ForEach, they take indices until none are left.
  void Help();
  /// Takes indices of the current ForEach until none are left; the lock is held on entry
  /// and on return.
  void Take(std::unique_lock<std::mutex>& lock);

  int count_;
  WriteBehind output_;
  // The ForEach being done, shared with the helpers under the mutex.
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  const std::function<void(size_t)>* work_ = nullptr;
  size_t work_count_ = 0;
  size_t next_ = 0;
  size_t unfinished_ = 0;
  uint64_t generation_ = 0;  // counts the ForEach calls, so each helper joins each once
  std::vector<std::exception_ptr> failures_;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;  // started at the first ForEach that needs them
};

}  // namespace quillmark
