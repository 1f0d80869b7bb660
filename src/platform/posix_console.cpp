#include "platform/posix_console.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "platform/fd_streams.h"
#include "platform/program_exit.h"

namespace quillmark {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

std::string StreamName(int fd) { return fd == 1 ? "standard output" : "standard error"; }

}  // namespace

PosixConsole::PosixConsole(bool stdout_closed)
    : stdout_closed_(stdout_closed), immediate_(!stdout_closed && isatty(STDOUT_FILENO) == 1) {}

PosixConsole::~PosixConsole() {
  // A failure this late has no one left to report to.
  try {
    Flush();
  } catch (...) {
  }
}

void PosixConsole::Write(std::string_view text) {
  pending_ += text;
  if (immediate_ || pending_.size() >= kFlushAt) Flush();
}

void PosixConsole::Error(std::string_view message) {
  Flush();
  std::string line(message);
  line += '\n';
  WriteAll(STDERR_FILENO, line.data(), line.size(), "standard error");
}

void PosixConsole::Flush() {
  if (pending_.empty()) return;
  std::string text;
  text.swap(pending_);
  if (ordinary_fd_ == STDOUT_FILENO && stdout_closed_) {
    throw IoFailure{"Cannot write standard output: " + std::string(strerror(EBADF)),
                    kExitIoError};
  }
  WriteAll(ordinary_fd_, text.data(), text.size(), StreamName(ordinary_fd_));
}

}  // namespace quillmark
