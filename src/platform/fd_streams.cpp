/*
 * Puts the byte stream interfaces over POSIX file descriptors, with empty and discarding variants
 * beside them. Interrupted reads and writes are tried again, and other failures leave as an
 * IoFailure built in one place, except for a closed pipe, which has an exit code of its own and no
 * message.
 */
#include "platform/fd_streams.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_exit.h"

namespace quillmark {

// The caller passes errno as an argument, so that building the strings here cannot change it
// first.
void ThrowIoFailure(const char* action, const std::string& name, int error) {
  throw IoFailure{std::string(action) + " " + name + ": " + strerror(error), kExitIoError};
}

namespace {

// Owns the descriptor and closes it when destroyed.
class FdSource final : public ByteSource {
 public:
  FdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~FdSource() override { close(fd_); }
  size_t Read(char* buffer, size_t size) override {
    for (;;) {
      ssize_t got = read(fd_, buffer, size);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) ThrowIoFailure("Cannot read", name_, errno);
    }
  }
  std::optional<uint64_t> Size() const override {
    struct stat info;
    // Only a regular file has a size known in advance; for a pipe or a device st_size does not
    // tell how much will be read.
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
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
    // A borrowed descriptor is left open, and a second Close does nothing.
    if (!owned_ || fd_ < 0) return;
    int fd = fd_;
    // Cleared before close is tried, so that the destructor does not close the number again, even
    // when the failure below throws.
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) ThrowIoFailure("Cannot close", name_, errno);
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

}  // namespace

void WriteAll(int fd, const char* data, size_t size, const std::string& name) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      // The reader went away: end quietly, but never as a success.
      if (errno == EPIPE) throw IoFailure{"", kExitBrokenPipe};
      ThrowIoFailure("Cannot write", name, errno);
    }
    // A write may take fewer bytes than asked: of 10 bytes with 4 written, the next turn offers
    // the remaining 6.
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

}  // namespace quillmark
