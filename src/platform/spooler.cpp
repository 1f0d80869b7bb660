#include "platform/spooler.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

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

/// Starts `program` in a process group of its own with `input` as its standard input; 0 (and
/// errno) when it cannot start.
pid_t Spawn(const char* program, int input, bool search) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  // A process group of its own, so that stopping the spooler stops what it started too (a
  // spooler that is a script hands its input on).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  int error = search ? posix_spawnp(&pid, program, &actions, &attributes, argv, environ)
                     : posix_spawn(&pid, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    return 0;
  }
  return pid;
}

/// The listing, complete, handed to the spooler as the file it reads.
class SpoolerDelivery final : public StagedDelivery {
 public:
  SpoolerDelivery(std::string program, bool* cancelled)
      : program_(std::move(program)), cancelled_(cancelled) {}
  void Deliver(int complete) override {
    std::string name = "the print spooler " + program_.substr(program_.rfind('/') + 1);
    // A run stopped while the spooler reads prints nothing, as one stopped before: a
    // spooler makes its job only once its input has ended.
    pid_t pid;
    int error = 0;
    {
      SignalCleanup::EndingSignalsHeld held;
      pid = Spawn(program_.c_str(), complete, false);
      if (pid != 0) SignalCleanup::ArmKill(pid);
      error = errno;
    }
    if (pid == 0) ThrowIoFailure("Cannot start", name, error);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        error = errno;
        SignalCleanup::DisarmKill();
        ThrowIoFailure("Cannot close", name, error);
      }
    }
    SignalCleanup::DisarmKill();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw IoFailure{"Cannot print: " + name + " failed", kExitIoError};
    }
  }
  void Dropped() override {
    if (cancelled_) *cancelled_ = true;
  }

 private:
  std::string program_;
  bool* cancelled_;
};

/// Starts `program` with its standard input reading from a new pipe; returns the write end.
std::unique_ptr<ByteSink> StartSpooler(const char* program, bool* cancelled) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
  pid_t pid = Spawn(program, pipe_fds[0], true);
  close(pipe_fds[0]);
  if (pid == 0) {
    close(pipe_fds[1]);
    return nullptr;
  }
  return std::make_unique<SpoolerSink>(pipe_fds[1], pid, program, cancelled);
}

/// The path of `program` on PATH as the system's exec functions search it, or "".
std::string FindOnPath(std::string_view program) {
  const char* path = getenv("PATH");
  std::string folders = path != nullptr ? path : "/bin:/usr/bin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    std::string candidate =
        (folder.empty() ? std::string(".") : folder) + "/" + std::string(program);
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

std::string FindSpooler() {
  std::string found = FindOnPath("lp");
  return found.empty() ? FindOnPath("lpr") : found;
}

std::unique_ptr<StagedDelivery> MakeSpoolerDelivery(std::string program, bool* cancelled) {
  return std::make_unique<SpoolerDelivery>(std::move(program), cancelled);
}

std::unique_ptr<ByteSink> MakeSpoolerSink(bool* cancelled) {
  if (auto sink = StartSpooler("lp", cancelled)) return sink;
  return StartSpooler("lpr", cancelled);
}

}  // namespace quillmark
