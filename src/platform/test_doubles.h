#pragma once

// Stand-ins for the console, the clock and the listing, shared by the unit tests and fuzzers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/output_file.h"
#include "platform/string_sink.h"

namespace quillmark {

/// An OutputFile whose bytes end up in a string.
class StringOutput {
 public:
  StringOutput() : file(std::make_unique<StringSink>(text_)) {}
  /// Everything written so far (flushes first).
  const std::string& Text() {
    file.Flush();
    return *text_;
  }

 private:
  std::shared_ptr<std::string> text_ = std::make_shared<std::string>();

 public:
  OutputFile file;
};

/// A console that keeps ordinary text and error lines apart, as the real one does.
class RecordingConsole final : public Console {
 public:
  void Write(std::string_view text) override { written.append(text); }
  void Error(std::string_view message) override { errors.emplace_back(message); }
  void MoveOrdinaryToErrorStream() override { moved_to_error_stream = true; }
  void Flush() override {}
  bool IsTerminal(ConsoleStream) const override { return on_terminal; }

  std::string written;
  std::vector<std::string> errors;
  bool moved_to_error_stream = false;
  bool on_terminal = false;  ///< both streams are terminals
};

/// A console that discards everything, where console text is not what is checked.
class NullConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  void Error(std::string_view) override {}
  void MoveOrdinaryToErrorStream() override {}
  void Flush() override {}
};

/// A clock that always gives the same moment: 2000-01-02 03:04:05; its steady time is what a
/// test sets.
class FixedClock final : public Clock {
 public:
  DateTimeRecord Now() override { return DateTimeRecord{2000, 1, 2, 3, 4, 5}; }
  int64_t SteadyMilliseconds() override { return steady_milliseconds; }

  int64_t steady_milliseconds = 0;
};

/// The lines of a text split at LF, the last one without an end included.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace quillmark
