#pragma once

// Helpers of the tests of the descriptor streams and the spooler.

#include <signal.h>

#include <optional>

#include "platform/program_exit.h"

namespace quillmark {

/// Runs `action` and gives the IoFailure it throws, or nothing.
template <typename Action>
std::optional<IoFailure> FailureOf(Action action) {
  try {
    action();
  } catch (const IoFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

/// Ignores SIGPIPE for the time of a test, as the program does.
class IgnoringBrokenPipes {
 public:
  IgnoringBrokenPipes() { old_ = signal(SIGPIPE, SIG_IGN); }
  ~IgnoringBrokenPipes() { signal(SIGPIPE, old_); }
  IgnoringBrokenPipes(const IgnoringBrokenPipes&) = delete;
  IgnoringBrokenPipes& operator=(const IgnoringBrokenPipes&) = delete;

 private:
  sighandler_t old_;
};

}  // namespace quillmark
