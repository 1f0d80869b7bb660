#include "platform/fd_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/program_exit.h"

extern char** environ;

namespace quillmark {
namespace {

[[noreturn]] void Fail(const char* action, const std::string& name, int error) {
  throw IoFailure{std::string(action) + " " + name + ": " + strerror(error), kExitIoError};
}

class FdSource final : public ByteSource {
 public:
  FdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~FdSource() override { close(fd_); }
  size_t Read(char* buffer, size_t size) override {
    for (;;) {
      ssize_t got = read(fd_, buffer, size);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) Fail("Cannot read", name_, errno);
    }
  }

 private:
  int fd_;
  std::string name_;
};

class EmptySource final : public ByteSource {
 public:
  size_t Read(char*, size_t) override { return 0; }
};

class FdSink final : public ByteSink {
 public:
  FdSink(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
  ~FdSink() override {
    if (owned_ && fd_ >= 0) close(fd_);
  }
  void Write(const char* data, size_t size) override { WriteAll(fd_, data, size, name_); }
  void Close() override {
    if (!owned_ || fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) Fail("Cannot close", name_, errno);
  }

 private:
  int fd_;
  std::string name_;
  bool owned_;
};

class NullSink final : public ByteSink {
 public:
  void Write(const char*, size_t) override {}
  void Close() override {}
};

class SpoolerSink final : public ByteSink {
 public:
  SpoolerSink(int fd, pid_t pid, std::string program)
      : fd_(fd), pid_(pid), name_("the print spooler " + program) {}
  ~SpoolerSink() override {
    if (fd_ >= 0) {
      close(fd_);
      waitpid(pid_, nullptr, 0);
    }
  }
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
      if (errno != EINTR) Fail("Cannot close", name_, errno);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw IoFailure{"Cannot print: " + name_ + " failed", kExitIoError};
    }
  }

 private:
  int fd_;
  pid_t pid_;
  std::string name_;
};

/// Starts `program` with its standard input reading from a new pipe; returns the write end.
std::unique_ptr<ByteSink> StartSpooler(const char* program) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (error != 0) {
    close(pipe_fds[1]);
    return nullptr;
  }
  return std::make_unique<SpoolerSink>(pipe_fds[1], pid, program);
}

}  // namespace

void WriteAll(int fd, const char* data, size_t size, const std::string& name) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      // The reader went away: end quietly, but never as a success.
      if (errno == EPIPE) throw IoFailure{"", kExitBrokenPipe};
      Fail("Cannot write", name, errno);
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

std::unique_ptr<ByteSource> MakeFdSource(int fd, std::string name) {
  return std::make_unique<FdSource>(fd, std::move(name));
}
std::unique_ptr<ByteSource> MakeEmptySource() { return std::make_unique<EmptySource>(); }
std::unique_ptr<ByteSink> MakeFdSink(int fd, std::string name, bool owned) {
  return std::make_unique<FdSink>(fd, std::move(name), owned);
}
std::unique_ptr<ByteSink> MakeNullSink() { return std::make_unique<NullSink>(); }

std::unique_ptr<ByteSink> MakeSpoolerSink() {
  if (auto sink = StartSpooler("lp")) return sink;
  return StartSpooler("lpr");
}

}  // namespace quillmark
