#include "platform/write_behind.h"

#include <system_error>
#include <utility>

namespace quillmark {

WriteBehind::~WriteBehind() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock = DrainGathered();
    stopping_ = true;
  }
  work_ready_.notify_one();
  thread_.join();
}

WriteBehind::Ticket WriteBehind::Queue(std::function<void()> task, bool wake) {
  if (!thread_.joinable() && wants_thread_ && wake && ++large_tasks_ > kTasksBeforeThread) {
    wants_thread_ = false;
    done_ = posted_;  // every task so far was done on the caller's thread
    // Without a thread to be had, the tasks are done on the caller's, as with one thread.
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
    }
  }
  if (!thread_.joinable()) {
    task();
    return ++posted_;
  }
  if (!gathered_.empty()) QueueGathered();
  {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    queue_.push_back(std::move(task));
  }
  if (wake) work_ready_.notify_one();
  return ++posted_;
}

void WriteBehind::PostSmall(std::function<void()> task) {
  if (!thread_.joinable()) {
    task();
    ++posted_;
    return;
  }
  gathered_.push_back(std::move(task));
  if (gathered_.size() >= kSmallTasksAtOnce) QueueGathered();
}

void WriteBehind::QueueGathered() {
  std::vector<std::function<void()>> tasks;
  tasks.swap(gathered_);
  Queue(
      [tasks = std::move(tasks)] {
        for (const std::function<void()>& task : tasks) task();
      },
      true);
}

void WriteBehind::WaitFor(Ticket ticket) {
  if (!thread_.joinable()) return;
  if (!gathered_.empty()) QueueGathered();
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [&] { return done_ >= ticket || failure_; });
  if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::Drain(std::unique_lock<std::mutex>& lock) {
  work_done_.wait(lock, [&] { return done_ >= posted_; });
}

std::unique_lock<std::mutex> WriteBehind::DrainGathered() {
  try {
    if (!gathered_.empty()) QueueGathered();
  } catch (...) {
    // A task that failed already: what is gathered after it is not done, and the failure
    // is kept for ThrowEarlierFailure.
  }
  std::unique_lock lock(mutex_);
  Drain(lock);
  return lock;
}

void WriteBehind::ThrowEarlierFailure() {
  if (!thread_.joinable()) return;
  std::unique_lock lock = DrainGathered();
  if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    if (!failure_) {
      lock.unlock();
      std::exception_ptr failed;
      try {
        task();
      } catch (...) {
        failed = std::current_exception();
      }
      task = nullptr;  // what it holds goes before the task counts as done
      lock.lock();
      if (failed) failure_ = failed;
    }
    ++done_;
    work_done_.notify_all();
  }
}

}  // namespace quillmark
