#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quillmark {

/// Output done in the order it is asked for: the listing's buffers and the console's text.
/// With a thread of its own the work goes on while the run computes; without one each task
/// is done at once, on the caller's thread, which is how a run with one thread writes.
/// A task that fails stops every later one, as the failure would have stopped the run right
/// there; the run learns of it at its next wait (or post), so nothing it does after that
/// point shows.
class WriteBehind {
 public:
  using Ticket = uint64_t;

  /// `own_thread`: the tasks are done on a thread of its own, started once a few large
  /// tasks have come (a small output is written before a thread would pay).
  explicit WriteBehind(bool own_thread) : wants_thread_(own_thread) {}
  /// Waits for the tasks posted; a failure this late is the run's to have reported.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  /// Queues a task after all those posted before; returns its ticket. A failure of an
  /// earlier task is thrown here.
  Ticket Post(std::function<void()> task) { return Queue(std::move(task), true); }
  /// Post for a small task, such as a line of console text: small tasks gather on the
  /// caller's side and are queued as one once a few have gathered, or a task is posted or a
  /// wait comes, so that thousands of them cost neither a lock nor a switch of threads each.
  void PostSmall(std::function<void()> task);
  /// Waits until the task of `ticket` and all before it are done; throws the first failure.
  void WaitFor(Ticket ticket);
  /// Waits until every task posted is done; throws the first failure.
  void WaitAll() {
    if (thread_.joinable() && !gathered_.empty()) QueueGathered();
    WaitFor(posted_);
  }
  /// For a run that leaves by an exception: waits for the tasks posted, then throws the
  /// failure of one of them, which came first in the run's order, if there is one.
  void ThrowEarlierFailure();

 private:
  /// Small tasks that gather before they are queued as one.
  static constexpr size_t kSmallTasksAtOnce = 256;
  /// Large tasks done on the caller's thread before the own thread is started.
  static constexpr int kTasksBeforeThread = 4;

  Ticket Queue(std::function<void()> task, bool wake);
  /// Queues the small tasks gathered, as one task; the lock is not held.
  void QueueGathered();
  void Work();
  /// Waits until every task is done or dropped; the lock is held.
  void Drain(std::unique_lock<std::mutex>& lock);
  /// Queues what is gathered and waits until every task is done; returns holding the lock.
  std::unique_lock<std::mutex> DrainGathered();

  bool wants_thread_;
  int large_tasks_ = 0;  // posted before the thread started
  Ticket posted_ = 0;    // tickets handed out; only the posting thread touches it
  std::vector<std::function<void()>> gathered_;  // small tasks not queued yet; likewise
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<std::function<void()>> queue_;
  Ticket done_ = 0;             // tasks done or dropped, in ticket order
  std::exception_ptr failure_;  // the first task that failed
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest is set up
};

}  // namespace quillmark
