#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillmark {

/// The console on standard output and standard error. Ordinary text and error lines are
/// buffered, each written at once when its stream is a terminal. When both streams reach
/// one file, text for one first flushes what waits for the other, so the order holds there.
class PosixConsole final : public Console {
 public:
  /// `stdout_closed`: standard output was not open when the process started.
  explicit PosixConsole(bool stdout_closed);
  ~PosixConsole() override;

  bool IsTerminal(ConsoleStream stream) const override {
    return stream == ConsoleStream::kStandardOutput ? immediate_ : errors_immediate_;
  }
  void Write(std::string_view text) override;
  void Error(std::string_view message) override;
  void MoveOrdinaryToErrorStream() override;
  void Flush() override;

 private:
  /// Adds text for `fd` (1 or 2).
  void Append(int fd, std::string_view text);
  void FlushStream(int fd);

  std::string pending_[3];  // by stream
  int ordinary_fd_ = 1;
  bool linked_;  // the order across the streams shows
  bool stdout_closed_;
  bool immediate_;         // standard output is a terminal
  bool errors_immediate_;  // standard error is a terminal
};

}  // namespace quillmark
