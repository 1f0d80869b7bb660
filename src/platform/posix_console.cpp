#include "platform/posix_console.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/visible_text.h"
#include "platform/fd_streams.h"
#include "platform/null_device.h"
#include "platform/program_exit.h"

namespace quillmark {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

std::string StreamName(int fd) { return fd == 1 ? "standard output" : "standard error"; }

/// True when both descriptors reach one file where the order of the text matters: not the
/// null device, which keeps nothing.
bool SameOrderedFile(int first, int second) {
  struct stat a;
  struct stat b;
  if (fstat(first, &a) != 0 || fstat(second, &b) != 0) return true;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && !IsNullDevice(a);
}

}  // namespace

PosixConsole::PosixConsole(bool stdout_closed)
    : linked_(stdout_closed || SameOrderedFile(STDOUT_FILENO, STDERR_FILENO)),
      stdout_closed_(stdout_closed),
      immediate_(!stdout_closed && isatty(STDOUT_FILENO) == 1),
      errors_immediate_(isatty(STDERR_FILENO) == 1) {}

PosixConsole::~PosixConsole() {
  // A failure this late has no one left to report to.
  try {
    Flush();
  } catch (...) {
  }
}

void PosixConsole::Append(int fd, std::string_view text) {
  if (linked_) FlushStream(fd == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
  std::string& pending = pending_[fd];
  pending += text;
  if (pending.size() >= kFlushAt) FlushStream(fd);
}

void PosixConsole::Write(std::string_view text) {
  Append(ordinary_fd_, text);
  if (immediate_ || (ordinary_fd_ == STDERR_FILENO && errors_immediate_)) {
    FlushStream(ordinary_fd_);
  }
}

void PosixConsole::Error(std::string_view message) {
  // Names in a message come from files and directives: their control characters are shown,
  // not obeyed by the terminal.
  for (size_t start = 0;;) {
    size_t end = message.find('\n', start);
    Append(STDERR_FILENO, VisibleText(message.substr(start, end - start)));
    Append(STDERR_FILENO, "\n");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (errors_immediate_) FlushStream(STDERR_FILENO);
}

void PosixConsole::MoveOrdinaryToErrorStream() {
  // Ordinary text not yet written goes to the new stream, after the error lines waiting there.
  ordinary_fd_ = STDERR_FILENO;
  pending_[STDERR_FILENO] += pending_[STDOUT_FILENO];
  pending_[STDOUT_FILENO].clear();
}

void PosixConsole::Flush() {
  FlushStream(STDOUT_FILENO);
  FlushStream(STDERR_FILENO);
}

void PosixConsole::FlushStream(int fd) {
  if (pending_[fd].empty()) return;
  std::string text;
  text.swap(pending_[fd]);
  if (fd == STDOUT_FILENO && stdout_closed_) {
    throw IoFailure{"Cannot write standard output: " + std::string(strerror(EBADF)), kExitIoError};
  }
  WriteAll(fd, text.data(), text.size(), StreamName(fd));
}

}  // namespace quillmark
