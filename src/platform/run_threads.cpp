#include "platform/run_threads.h"

#include <algorithm>
#include <system_error>

namespace quillmark {

RunThreads::~RunThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void RunThreads::Beside(const std::function<void()>& own, size_t count,
                        const std::function<void(size_t)>& work) {
  const size_t own_count = own ? 1 : 0;
  if (count_ == 1 || count + own_count <= 1) {
    if (own) own();
    for (size_t index = 0; index < count; ++index) work(index);
    return;
  }
  // Helpers are started as the work asks for them: a small task list needs few.
  const size_t wanted = std::min(count + own_count, static_cast<size_t>(count_));
  while (helpers_.size() + 1 < wanted) {
    // Where no more threads can be had, the ones there are do the work.
    try {
      helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  std::unique_lock lock(mutex_);
  work_ = &work;
  work_count_ = count;
  next_ = 0;
  unfinished_ = count;
  failures_.assign(count, nullptr);
  ++generation_;
  // Told with the lock free, so that a helper that wakes can take a task at once.
  lock.unlock();
  work_ready_.notify_all();
  std::exception_ptr own_failure;
  if (own) {
    try {
      own();
    } catch (...) {
      own_failure = std::current_exception();
    }
  }
  lock.lock();
  Take(lock);
  work_done_.wait(lock, [&] { return unfinished_ == 0; });
  work_ = nullptr;
  if (own_failure) std::rethrow_exception(own_failure);
  for (const std::exception_ptr& failure : failures_) {
    if (failure) std::rethrow_exception(failure);
  }
}

void RunThreads::Take(std::unique_lock<std::mutex>& lock) {
  while (next_ < work_count_) {
    size_t index = next_++;
    const std::function<void(size_t)>& work = *work_;
    lock.unlock();
    std::exception_ptr failed;
    try {
      work(index);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    failures_[index] = failed;
    if (--unfinished_ == 0) work_done_.notify_all();
  }
}

void RunThreads::Help() {
  std::unique_lock lock(mutex_);
  uint64_t seen = 0;
  for (;;) {
    work_ready_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    Take(lock);
  }
}

}  // namespace quillmark
