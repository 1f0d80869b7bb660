#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillmark {

/// The console on standard output and standard error. Ordinary text is buffered (and
/// written at once on a terminal); an error line first flushes it, so the order holds.
class PosixConsole final : public Console {
 public:
  /// `stdout_closed`: standard output was not open when the process started.
  explicit PosixConsole(bool stdout_closed);
  ~PosixConsole() override;

  void Write(std::string_view text) override;
  void Error(std::string_view message) override;
  void MoveOrdinaryToErrorStream() override { ordinary_fd_ = 2; }
  void Flush() override;

 private:
  std::string pending_;
  int ordinary_fd_ = 1;
  bool stdout_closed_;
  bool immediate_;
};

}  // namespace quillmark
