#pragma once

#include <string_view>

#include "base/locale_facts.h"
#include "platform/clock.h"
#include "platform/process_info.h"

namespace quillmark {

/// Sets the C library's locale from the environment and reads its conventions.
LocaleFacts ReadLocaleFacts();

/// The arguments, the environment and the path of the running executable.
ProcessInfo ReadProcessInfo(int argc, char** argv);

/// Makes sure descriptors 0 to 2 are open, so that no file opened later takes their place.
/// Returns true when standard output was closed at start.
bool GuardStandardStreams();

/// Writes the line that ends a failed run straight to standard error, after every buffer;
/// nothing is written for an empty message, and a failure to write has no one to tell. Its
/// control characters are shown as text.
void WriteFailureLine(std::string_view message);

/// Ignores SIGPIPE, so that a write to a closed pipe fails with EPIPE and ends quietly.
void IgnoreBrokenPipes();

/// The system clock; SOURCE_DATE_EPOCH, when set, fixes the moment (reproducible listings)
/// but not the steady time.
class PosixClock final : public Clock {
 public:
  DateTimeRecord Now() override;
  int64_t SteadyMilliseconds() override;
};

}  // namespace quillmark
