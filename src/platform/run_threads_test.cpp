#include "platform/run_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/program_exit.h"

namespace quillmark {
namespace {

// Every index is done once, on any number of threads, call after call on the same threads.
TEST(RunThreadsTest, ForEachDoesEveryIndexOnce) {
  for (int count : {1, 2, 7}) {
    RunThreads threads(count);
    for (size_t size : {0, 1, 3, 1000}) {
      std::vector<std::atomic<int>> done(size);
      threads.ForEach(size, [&](size_t index) { ++done[index]; });
      for (size_t index = 0; index < size; ++index) {
        EXPECT_EQ(done[index].load(), 1) << count << " threads, index " << index;
      }
    }
  }
}

// Of the tasks that fail, the one of the lowest index is reported, as on one thread, and
// the threads serve the next call.
TEST(RunThreadsTest, ForEachThrowsTheFailureOfTheLowestIndex) {
  for (int count : {1, 4}) {
    RunThreads threads(count);
    std::string met;
    try {
      threads.ForEach(100, [](size_t index) {
        if (index % 30 == 17) throw IoFailure{"task " + std::to_string(index)};
      });
    } catch (const IoFailure& failure) {
      met = failure.message;
    }
    EXPECT_EQ(met, "task 17") << count << " threads";
    std::atomic<int> done = 0;
    threads.ForEach(50, [&](size_t) { ++done; });
    EXPECT_EQ(done.load(), 50);
  }
}

}  // namespace
}  // namespace quillmark
