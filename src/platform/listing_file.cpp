#include "platform/listing_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "base/path_names.h"
#include "platform/fd_streams.h"
#include "platform/posix_paths.h"
#include "platform/program_exit.h"
#include "platform/signal_cleanup.h"
#include "platform/staged_listing.h"
#include "platform/temp_beside.h"

namespace quillmark {
namespace {

constexpr int kMaxLinkHops = 40;  // as the system allows when it follows links itself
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

/// Why a listing cannot be made: the system's reason, or the folder that is not there.
std::string CannotCreate(const std::string& name, int error) {
  if (error == ENOENT) {
    std::string_view folder = FolderPart(name);
    if (!folder.empty()) {
      return "Cannot create " + name + ": the folder " + std::string(folder) + " does not exist";
    }
  }
  return "Cannot create " + name + ": " + strerror(error);
}

OpenedListing Refused(std::string reason) { return OpenedListing{nullptr, std::move(reason)}; }

/// True when a rename over the destination failed for the destination's sake, not the
/// listing's: the listing can still be copied into it.
bool RefusesReplacing(int error) {
  return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV;
}

/// The listing written as a new file beside its destination, put in its place on Close. A
/// destination that refuses the rename gets the complete listing copied into it instead.
class ReplacingSink final : public ByteSink {
 public:
  /// `replacing`: an old listing is there, which the rename on Close replaces; `old_fd`
  /// reads it, or is -1.
  ReplacingSink(int fd, int folder_fd, std::string temp_name, std::string target, std::string name,
                std::function<void(ListingPlacement)> on_placed, bool replacing, int old_fd)
      : fd_(fd),
        lock_fd_(fcntl(fd, F_DUPFD_CLOEXEC, 0)),
        folder_fd_(folder_fd),
        old_fd_(old_fd),
        temp_name_(std::move(temp_name)),
        target_(std::move(target)),
        name_(std::move(name)),
        on_placed_(std::move(on_placed)),
        replacing_(replacing) {
    LetOldGoAhead();
  }
  ~ReplacingSink() override {
    if (fd_ >= 0) close(fd_);
    if (old_fd_ >= 0) close(old_fd_);
    // Not closed, or closing failed: the run did not write it all, so the destination stays.
    if (!placed_) unlinkat(folder_fd_, temp_name_.c_str(), 0);
    SignalCleanup::DisarmRemoval();
    // The lock goes last: until the file is gone, other runs know it is in use.
    if (lock_fd_ >= 0) close(lock_fd_);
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
    std::string last = PosixLastPart(target_);
    if (renameat(folder_fd_, temp_name_.c_str(), folder_fd_, last.c_str()) == 0) {
      Placed(ListingPlacement::kReplaced);
      return;
    }
    int error = errno;
    if (!replacing_ || !RefusesReplacing(error) || lock_fd_ < 0) Fail("Cannot close", name_, error);
    // The old listing stays where it is: the complete listing goes into it.
    int target_fd = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (target_fd < 0) Fail("Cannot write", name_, errno);
    struct Closer {
      int fd;
      ~Closer() { close(fd); }
    } closer{target_fd};
    CopyIntoPlace(lock_fd_, target_fd, name_);
    if (close(target_fd) != 0 && errno != EINTR) {
      closer.fd = -1;
      Fail("Cannot close", name_, errno);
    }
    closer.fd = -1;
    unlinkat(folder_fd_, temp_name_.c_str(), 0);
    Placed(ListingPlacement::kCopiedIn);
  }

 private:
  void Placed(ListingPlacement placement) {
    placed_ = true;
    SignalCleanup::DisarmRemoval();
    if (on_placed_) on_placed_(placement);
  }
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
  int lock_fd_;  // the new file too, holding its lock until it is placed or removed
  int folder_fd_;
  int old_fd_;  // the old listing, read only to let its pages go
  std::string temp_name_;
  std::string target_;
  std::string name_;  // as the run names the listing, for messages
  std::function<void(ListingPlacement)> on_placed_;
  bool replacing_;
  bool placed_ = false;
  off_t written_ = 0;      // bytes written
  off_t started_ = 0;      // bytes whose writing to disk has been started
  off_t dropped_ = 0;      // bytes whose pages have been let go
  off_t old_dropped_ = 0;  // bytes of the old listing whose pages have been let go
};

/// The complete listing copied into the old one, which stays open from the start.
class IntoPlace final : public StagedDelivery {
 public:
  IntoPlace(int target_fd, std::string name, std::function<void(ListingPlacement)> on_placed)
      : target_fd_(target_fd), name_(std::move(name)), on_placed_(std::move(on_placed)) {}
  ~IntoPlace() override {
    if (target_fd_ >= 0) close(target_fd_);
  }
  IntoPlace(const IntoPlace&) = delete;
  IntoPlace& operator=(const IntoPlace&) = delete;

  void Deliver(int complete) override {
    CopyIntoPlace(complete, target_fd_, name_);
    int fd = target_fd_;
    target_fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) Fail("Cannot close", name_, errno);
    if (on_placed_) on_placed_(ListingPlacement::kCopiedIn);
  }

 private:
  int target_fd_;
  std::string name_;
  std::function<void(ListingPlacement)> on_placed_;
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

/// The old listing at `target` that no new file can replace: the listing is built in a file
/// without a name and copied into it once complete. Where no such file can be made, it is
/// written in place as it always was.
OpenedListing OpenInPlace(const std::string& target, const std::string& name,
                          const struct stat& info, const std::string& temp_folder,
                          OutputIdentities& outputs,
                          std::function<void(ListingPlacement)> on_placed) {
  std::string folder;
  int stage = MakeStageFile(temp_folder, folder);
  if (stage < 0) {
    std::unique_ptr<ByteSink> direct = OpenDirectly(target, outputs);
    if (!direct) return Refused("Cannot write " + name + ": " + strerror(errno));
    return OpenedListing{std::move(direct), ""};
  }
  int target_fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (target_fd < 0) {
    int error = errno;
    close(stage);
    return Refused("Cannot write " + name + ": " + strerror(error));
  }
  outputs.AddFile(info);
  outputs.AddPath(target);
  outputs.AddOpenFile(stage);
  return OpenedListing{
      MakeStagedSink(stage, "the listing's temporary file in " + folder,
                     std::make_unique<IntoPlace>(target_fd, name, std::move(on_placed))),
      ""};
}

}  // namespace

OpenedListing OpenListingFile(const std::string& path, const std::string& name,
                              const std::string& temp_folder, OutputIdentities& outputs,
                              std::function<void(ListingPlacement)> on_placed) {
  struct stat info;
  bool exists = stat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return Refused(CannotCreate(name, errno));
  if (exists && S_ISDIR(info.st_mode)) {
    return Refused("Cannot write the listing to " + name + ": it is a folder");
  }
  // A device or a FIFO is a stream, not a file to replace.
  if (exists && !S_ISREG(info.st_mode)) {
    std::unique_ptr<ByteSink> direct = OpenDirectly(path, outputs);
    if (!direct) return Refused("Cannot write " + name + ": " + strerror(errno));
    return OpenedListing{std::move(direct), ""};
  }

  std::string target = FollowLinks(path);
  if (target.empty()) return Refused(CannotCreate(name, ELOOP));
  if (exists) {
    struct stat target_info;
    // The chain must end at that very file; a link of /proc to a deleted file does not.
    if (stat(target.c_str(), &target_info) != 0 || target_info.st_dev != info.st_dev ||
        target_info.st_ino != info.st_ino) {
      std::unique_ptr<ByteSink> direct = OpenDirectly(path, outputs);
      if (!direct) return Refused("Cannot write " + name + ": " + strerror(errno));
      return OpenedListing{std::move(direct), ""};
    }
    // A write-protected listing stays protected, as when it was written in place.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Refused("Cannot write " + name + ": " + strerror(errno));
    }
  }

  int folder_fd = open(PosixFolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) {
    if (exists) return OpenInPlace(target, name, info, temp_folder, outputs, std::move(on_placed));
    return Refused(CannotCreate(name, errno));
  }
  SignalCleanup::EndingSignalsHeld held;
  int error = 0;
  std::optional<TempBeside> temp = MakeTempBeside(folder_fd, error);
  if (!temp) {
    close(folder_fd);
    // A folder where no new file can be made: the old listing is filled once the new one is
    // complete.
    if (exists) return OpenInPlace(target, name, info, temp_folder, outputs, std::move(on_placed));
    if (error == EEXIST) {
      return Refused("Cannot create " + name + ": too many runs write listings in its folder");
    }
    return Refused(CannotCreate(name, error));
  }
  if (exists) {
    // The listing takes the old file's place with its owner (where allowed) and permissions.
    if (info.st_uid != geteuid() || info.st_gid != getegid()) {
      int ignored = fchown(temp->fd, info.st_uid, info.st_gid);
      (void)ignored;
    }
    fchmod(temp->fd, info.st_mode & 07777);
  }
  SignalCleanup::ArmRemoval(folder_fd, temp->name.c_str());
  // Neither the old listing nor the new one may be read as an input.
  if (exists) outputs.AddFile(info);
  outputs.AddOpenFile(temp->fd);
  outputs.AddPath(target);
  outputs.AddPath(PosixFolderOf(target) + "/" + temp->name);
  return OpenedListing{std::make_unique<ReplacingSink>(temp->fd, folder_fd, std::move(temp->name),
                                                       target, name, std::move(on_placed), exists,
                                                       exists ? OpenToLetGo(target) : -1),
                       ""};
}

}  // namespace quillmark
