#pragma once

// How a run ended, shared by the run tests and the run fuzz target.

#include <string>

#include "driver/run.h"
#include "platform/program_exit.h"

namespace quillmark {

/// Runs Quillmark and tells how the run ended: "exit" and its code, "stop" and the code of
/// what stopped it, or "failure" and the message of a read or write that failed. For the
/// tests and the fuzz target that compare whole runs.
inline std::string RunOutcome(RunServices& services) {
  try {
    return "exit " + std::to_string(RunQuillmark(services));
  } catch (const ProgramExit& exit) {
    return "stop " + std::to_string(exit.code);
  } catch (const IoFailure& failure) {
    return "failure " + failure.message;
  }
}

}  // namespace quillmark
