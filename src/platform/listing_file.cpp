#include "platform/listing_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fd_streams.h"
#include "platform/posix_paths.h"
#include "platform/program_exit.h"
#include "platform/signal_cleanup.h"

namespace quillmark {
namespace {

constexpr int kMaxLinkHops = 40;  // as the system allows when it follows links itself
constexpr int kTempNameTries = 100;
// The stretch of a listing after which the system is asked to start writing it to disk.
constexpr off_t kWritebackStep = off_t{16} << 20;
// How far behind the writing a listing's pages are let go (by then they are on disk), and
// so the memory that writing it holds at most.
constexpr off_t kDropBehind = off_t{128} << 20;

/// The path a chain of symbolic links ends at, which need not exist; "" when the chain
/// cannot be followed.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target) return "";
    std::string next(target, static_cast<size_t>(length));
    path = next.front() == '/' ? next : PosixFolderOf(path) + "/" + next;
  }
  return "";
}

/// The old listing opened only to let its pages go; -1 when it cannot be opened.
int OpenToLetGo(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

[[noreturn]] void Fail(const char* action, const std::string& name, int error) {
  throw IoFailure{std::string(action) + " " + name + ": " + strerror(error), kExitIoError};
}

/// The listing written as a new file beside its destination, put in its place on Close.
class ReplacingSink final : public ByteSink {
 public:
  /// `replacing`: an old listing is there, which the rename on Close replaces; `old_fd`
  /// reads it, or is -1.
  ReplacingSink(int fd, int folder_fd, std::string temp_name, std::string target_name,
                std::string name, std::function<void()> on_replaced, bool replacing, int old_fd)
      : fd_(fd),
        folder_fd_(folder_fd),
        old_fd_(old_fd),
        temp_name_(std::move(temp_name)),
        target_name_(std::move(target_name)),
        name_(std::move(name)),
        on_replaced_(std::move(on_replaced)),
        replacing_(replacing) {
    LetOldGoAhead();
  }
  ~ReplacingSink() override {
    if (fd_ >= 0) close(fd_);
    if (old_fd_ >= 0) close(old_fd_);
    // Not closed, or closing failed: the run did not write it all, so the destination stays.
    if (!replaced_) unlinkat(folder_fd_, temp_name_.c_str(), 0);
    SignalCleanup::DisarmRemoval();
    close(folder_fd_);
  }
  ReplacingSink(const ReplacingSink&) = delete;
  ReplacingSink& operator=(const ReplacingSink&) = delete;

  void Write(const char* data, size_t size) override {
    WriteAll(fd_, data, size, name_);
    written_ += static_cast<off_t>(size);
    if (replacing_ && written_ - started_ >= kWritebackStep) {
      // A file renamed over another is written to disk by the rename, which then waits for
      // the whole listing: started a stretch at a time while the run goes on (on the
      // writer's thread, when the run has one), the rename finds little left to do. Only a
      // hint: a failure changes nothing.
      sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
      started_ = written_;
      // The listing is read later, if at all: the pages that are on disk by now are let go
      // a stretch at a time, so that the next stretches reuse that memory (a system that
      // hands free memory back to its host gives new memory slowly) and a large listing
      // does not push out of memory the files a user works on. A page still on its way to
      // the disk is kept by the system; nothing is lost.
      if (started_ - dropped_ >= 2 * kDropBehind) {
        off_t end = started_ - kDropBehind;
        posix_fadvise(fd_, dropped_, end - dropped_, POSIX_FADV_DONTNEED);
        dropped_ = end;
      }
      LetOldGoAhead();
    }
  }
  void Close() override {
    if (fd_ < 0) return;
    if (old_fd_ >= 0) close(old_fd_);
    old_fd_ = -1;
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) Fail("Cannot close", name_, errno);
    if (renameat(folder_fd_, temp_name_.c_str(), folder_fd_, target_name_.c_str()) != 0) {
      Fail("Cannot close", name_, errno);
    }
    replaced_ = true;
    SignalCleanup::DisarmRemoval();
    if (on_replaced_) on_replaced_();
  }

 private:
  /// Lets the old listing's pages go a stretch ahead of the writing, which then takes that
  /// memory as it comes: let go all at once, the system may hand it back to its host before
  /// the writing gets to it, and take long to give it again.
  void LetOldGoAhead() {
    if (old_fd_ < 0) return;
    while (old_dropped_ < written_ + kDropBehind) {
      posix_fadvise(old_fd_, old_dropped_, kDropBehind, POSIX_FADV_DONTNEED);
      old_dropped_ += kDropBehind;
    }
  }

  int fd_;
  int folder_fd_;
  int old_fd_;  // the old listing, read only to let its pages go
  std::string temp_name_;
  std::string target_name_;
  std::string name_;  // as the run names the listing, for messages
  std::function<void()> on_replaced_;
  bool replacing_;
  bool replaced_ = false;
  off_t written_ = 0;  // bytes written
  off_t started_ = 0;  // bytes whose writing to disk has been started
  off_t dropped_ = 0;  // bytes whose pages have been let go
  off_t old_dropped_ = 0;  // bytes of the old listing whose pages have been let go
};

std::unique_ptr<ByteSink> OpenDirectly(const std::string& path, OutputIdentities& outputs) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  // A device or a FIFO is never an input; a file written in place must not become one.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    outputs.AddFile(info);
    outputs.AddPath(path);
  }
  return MakeFdSink(fd, path, true);
}

}  // namespace

std::unique_ptr<ByteSink> OpenListingFile(const std::string& path, OutputIdentities& outputs,
                                          std::function<void()> on_replaced) {
  struct stat info;
  bool exists = stat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return nullptr;
  if (exists && S_ISDIR(info.st_mode)) return nullptr;
  // A device or a FIFO is a stream, not a file to replace.
  if (exists && !S_ISREG(info.st_mode)) return OpenDirectly(path, outputs);

  std::string target = FollowLinks(path);
  if (target.empty()) return nullptr;
  if (exists) {
    struct stat target_info;
    // The chain must end at that very file; a link of /proc to a deleted file does not.
    if (stat(target.c_str(), &target_info) != 0 || target_info.st_dev != info.st_dev ||
        target_info.st_ino != info.st_ino) {
      return OpenDirectly(path, outputs);
    }
    // A write-protected listing stays protected, as when it was written in place.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
  }

  // Where no new file can be made beside an existing listing (a folder that may not be
  // written), the listing is written in place as it always was: the run still gets one.
  int folder_fd = open(PosixFolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return exists ? OpenDirectly(target, outputs) : nullptr;
  SignalCleanup::EndingSignalsHeld held;
  std::string temp_name;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameTries && fd < 0; ++attempt) {
    temp_name = ".quillmark-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = openat(folder_fd, temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    close(folder_fd);
    return exists ? OpenDirectly(target, outputs) : nullptr;
  }
  if (exists) {
    // The listing takes the old file's place with its owner (where allowed) and permissions.
    if (info.st_uid != geteuid() || info.st_gid != getegid()) {
      int ignored = fchown(fd, info.st_uid, info.st_gid);
      (void)ignored;
    }
    fchmod(fd, info.st_mode & 07777);
  }
  SignalCleanup::ArmRemoval(folder_fd, temp_name.c_str());
  // Neither the old listing nor the new one may be read as an input.
  if (exists) outputs.AddFile(info);
  outputs.AddOpenFile(fd);
  outputs.AddPath(target);
  outputs.AddPath(PosixFolderOf(target) + "/" + temp_name);
  return std::make_unique<ReplacingSink>(fd, folder_fd, std::move(temp_name), PosixLastPart(target),
                                         path, std::move(on_replaced), exists,
                                         exists ? OpenToLetGo(target) : -1);
}

}  // namespace quillmark
