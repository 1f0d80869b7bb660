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
      WriteBehind::Ticket ticket = output.Post([&done, &finished, i] {
        done.push_back(i);
        ++finished;
      });
      if (i == 9) tenth = ticket;
    }
    output.WaitFor(tenth);
    EXPECT_GE(finished.load(), 10);
    output.WaitAll();
    EXPECT_EQ(finished.load(), 1000);
  }
  ASSERT_EQ(done.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(done[static_cast<size_t>(i)], i);
}

// A failed task ends the work there: nothing after it is done, and the failure reaches the
// run at its next post or wait, or where the run leaves by another exception.
TEST_P(WriteBehindTest, AFailureStopsEveryLaterTask) {
  enum class Way { kWait, kPost, kLeave };
  for (Way way : {Way::kWait, Way::kPost, Way::kLeave}) {
    std::string done;
    std::string met;
    WriteBehind output(GetParam());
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
