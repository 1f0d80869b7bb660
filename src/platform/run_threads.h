#pragma once

#include "platform/write_behind.h"

namespace quillmark {

/// The threads of a run: every part that works beside the run's own thread lives behind
/// this. With one thread all the work is done in order on the run's thread, by the same code.
class RunThreads {
 public:
  explicit RunThreads(int count) : count_(count < 1 ? 1 : count), output_(count_ > 1) {}

  int Count() const { return count_; }
  /// The listing's and the console's output, in the run's order; on a thread of its own
  /// from two threads on.
  WriteBehind& Output() { return output_; }

 private:
  int count_;
  WriteBehind output_;
};

}  // namespace quillmark
