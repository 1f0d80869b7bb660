#include "platform/temp_beside.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace quillmark {
namespace {

// How long a new file may stay empty and unlocked: the moment between making it and locking.
constexpr time_t kFreshSeconds = 10;
constexpr int kLockTries = 100;

std::string SlotName(int slot) { return ".quillmark-" + std::to_string(slot) + ".tmp"; }

/// Removes the file of the slot when a killed run left it (see MakeTempBeside).
void RemoveIfLeft(int folder_fd, const std::string& name) {
  int fd =
      openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat info;
  bool left = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
              (info.st_size > 0 || time(nullptr) - info.st_ctime > kFreshSeconds) &&
              flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Still the file checked: the name may have come to another file meanwhile.
  struct stat now;
  if (left && fstatat(folder_fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      now.st_dev == info.st_dev && now.st_ino == info.st_ino) {
    unlinkat(folder_fd, name.c_str(), 0);
  }
  close(fd);
}

/// Locks the new file; a run that is checking whether it was left holds the lock a moment.
bool Lock(int fd) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    // Where the system has no locks, no other run can judge the file left either.
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    usleep(1000);
  }
  return false;
}

}  // namespace

std::optional<TempBeside> MakeTempBeside(int folder_fd, int& error) {
  std::optional<TempBeside> made;
  error = EEXIST;
  for (int slot = 0; slot < kTempBesideSlots; ++slot) {
    std::string name = SlotName(slot);
    struct stat info;
    if (fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      RemoveIfLeft(folder_fd, name);
    } else if (errno != ENOENT) {
      continue;
    }
    if (made) continue;  // on through the slots, for the files left there
    int fd =
        openat(folder_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno != EEXIST) {
        error = errno;
        return std::nullopt;
      }
      continue;
    }
    if (!Lock(fd)) {
      unlinkat(folder_fd, name.c_str(), 0);
      close(fd);
      continue;
    }
    made = TempBeside{fd, std::move(name)};
  }
  return made;
}

}  // namespace quillmark
