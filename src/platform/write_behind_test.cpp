#include "platform/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/program_exit.h"

namespace quillmark {
namespace {

class WriteBehindTest : public testing::TestWithParam<bool> {};

TEST_P(WriteBehindTest, DoesTheTasksInTheOrderPosted) {
  std::vector<int> done;
  std::atomic<int> finished = 0;
  {
    WriteBehind output(GetParam());
    WriteBehind::Ticket tenth = 0;
    for (int i = 0; i < 1000; ++i) {
      auto task = [&done, &finished, i] {
        done.push_back(i);
        ++finished;
      };
      // Small tasks, gathered before they are queued, keep their place among the others.
      if (i % 3 == 0 && i != 9) {
        output.PostSmall(task);
        continue;
      }
      WriteBehind::Ticket ticket = output.Post(task);
      if (i == 9) tenth = ticket;
    }
    output.WaitFor(tenth);
    EXPECT_GE(finished.load(), 10);
    // Many small tasks in a row are queued in groups.
    for (int i = 1000; i < 1600; ++i) {
      output.PostSmall([&done, &finished, i] {
        done.push_back(i);
        ++finished;
      });
    }
    output.WaitAll();
    EXPECT_EQ(finished.load(), 1600);
  }
  ASSERT_EQ(done.size(), 1600u);
  for (int i = 0; i < 1600; ++i) EXPECT_EQ(done[static_cast<size_t>(i)], i);
}

// A failed task ends the work there: nothing after it is done, and the failure reaches the
// run at its next post or wait, or where the run leaves by another exception.
TEST_P(WriteBehindTest, AFailureStopsEveryLaterTask) {
  enum class Way { kWait, kPost, kLeave };
  for (Way way : {Way::kWait, Way::kPost, Way::kLeave}) {
    std::string done;
    std::string met;
    WriteBehind output(GetParam());
    // The first few tasks are done before the own thread is started.
    for (int i = 0; i < 8; ++i) output.Post([] {});
    try {
      output.Post([&done] { done += "a"; });
      output.Post([] { throw IoFailure{"Cannot write OUT.LST: No space left on device"}; });
      output.Post([&done] { done += "b"; });
      if (way == Way::kWait) output.WaitAll();
      if (way == Way::kPost) {
        for (;;) output.Post([] {});
      }
      if (way == Way::kLeave) output.ThrowEarlierFailure();
    } catch (const IoFailure& failure) {
      met = failure.message;
    }
    EXPECT_EQ(met, "Cannot write OUT.LST: No space left on device");
    EXPECT_EQ(done, "a");
    // Done at once, the failure was thrown where it happened; else it is kept for the run.
    if (GetParam()) {
      EXPECT_THROW(output.ThrowEarlierFailure(), IoFailure);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, WriteBehindTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? "OwnThread" : "CallersThread";
                         });

}  // namespace
}  // namespace quillmark
