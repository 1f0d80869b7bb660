#include "platform/spooler.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/fd_streams.h"
#include "platform/program_exit.h"
#include "platform/signal_cleanup.h"

extern char** environ;

namespace quillmark {
namespace {

class SpoolerSink final : public ByteSink {
 public:
  SpoolerSink(int fd, pid_t pid, std::string program, bool* cancelled)
      : fd_(fd), pid_(pid), name_("the print spooler " + program), cancelled_(cancelled) {
    SignalCleanup::ArmKill(pid_);  // its process group: see StartSpooler
  }
  ~SpoolerSink() override {
    if (fd_ >= 0) {
      // Not closed: the run failed. The spooler is stopped before its input ends, since an
      // input that ends is a finished job that it would print.
      kill(-pid_, SIGKILL);
      close(fd_);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      if (cancelled_) *cancelled_ = true;
    }
    SignalCleanup::DisarmKill();
  }
  SpoolerSink(const SpoolerSink&) = delete;
  SpoolerSink& operator=(const SpoolerSink&) = delete;

  void Write(const char* data, size_t size) override {
    try {
      WriteAll(fd_, data, size, name_);
    } catch (const IoFailure& failure) {
      if (failure.code != kExitBrokenPipe) throw;
      // A spooler that stops reading has lost the listing: that is no quiet end.
      throw IoFailure{"Cannot print: " + name_ + " stopped reading", kExitIoError};
    }
  }
  void Close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    close(fd);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) ThrowIoFailure("Cannot close", name_, errno);
    }
    SignalCleanup::DisarmKill();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw IoFailure{"Cannot print: " + name_ + " failed", kExitIoError};
    }
  }

 private:
  int fd_;
  pid_t pid_;
  std::string name_;
  bool* cancelled_;
};

/// Starts `program` with its standard input reading from a new pipe; returns the write end.
std::unique_ptr<ByteSink> StartSpooler(const char* program, bool* cancelled) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  // A process group of its own, so that stopping the spooler stops what it started too (a
  // spooler that is a script hands its input on).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (error != 0) {
    close(pipe_fds[1]);
    return nullptr;
  }
  return std::make_unique<SpoolerSink>(pipe_fds[1], pid, program, cancelled);
}

}  // namespace

std::unique_ptr<ByteSink> MakeSpoolerSink(bool* cancelled) {
  if (auto sink = StartSpooler("lp", cancelled)) return sink;
  return StartSpooler("lpr", cancelled);
}

}  // namespace quillmark
