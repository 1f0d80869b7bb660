#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillmark {

/// Exit codes of a run.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitFault = 1;    ///< a stop of Quillmark's own for a fault
inline constexpr int kExitIoError = 2;  ///< a failed read, write or close
inline constexpr int kExitBrokenPipe = 141;

/// Thrown to end the run; the entry point turns it into the process's exit code.
/// Unwinding lets the terminal and open files be put right on every way out.
struct ProgramExit {
  int code;
};

/// Thrown by the platform layer when a read, write or close fails. The entry point
/// writes the message (which names the file and the system's reason) and exits non-zero.
struct IoFailure {
  std::string message;
  int code = kExitIoError;
};

/// Writes the message as one error line and stops the run with the fault exit code.
[[noreturn]] void Fatal(Console& console, std::string_view message);

}  // namespace quillmark
