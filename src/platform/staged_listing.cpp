/*
 * Builds a listing in a nameless stage file and hands it on only when it is whole. MakeStageFile
 * opens the file, a StagedSink collects the writes, and its Close rewinds the file and passes it
 * to the StagedDelivery; a sink destroyed unclosed calls Dropped instead. CopyWholeFile and
 * CopyIntoPlace both run CopyFrom, the first at the target's own offset, the second at fixed
 * positions from 0 over an existing file.
 */
#include "platform/staged_listing.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/fd_streams.h"
#include "platform/signal_cleanup.h"

namespace quillmark {
namespace {

constexpr size_t kCopyStep = size_t{1} << 20;

// Owns file_ and closes it on either path, in Close or in the destructor; a negative file_ means
// that Close has begun.
class StagedSink final : public ByteSink {
 public:
  StagedSink(int file, std::string name, std::unique_ptr<StagedDelivery> delivery)
      : file_(file), name_(std::move(name)), delivery_(std::move(delivery)) {}
  ~StagedSink() override {
    if (file_ < 0) return;
    close(file_);
    delivery_->Dropped();
  }
  StagedSink(const StagedSink&) = delete;
  StagedSink& operator=(const StagedSink&) = delete;

  void Write(const char* data, size_t size) override { WriteAll(file_, data, size, name_); }
  void Close() override {
    if (file_ < 0) return;
    int file = file_;
    // Cleared before anything can throw, so that a failed delivery leads the destructor neither to
    // close the descriptor twice nor to call Dropped.
    file_ = -1;
    struct FileCloser {
      int fd;
      ~FileCloser() { close(fd); }
    } closer{file};
    // The writes left the offset at the end, where a delivery that reads on from it would find
    // nothing.
    if (lseek(file, 0, SEEK_SET) != 0) ThrowIoFailure("Cannot read", name_, errno);
    delivery_->Deliver(file);
  }

 private:
  int file_;
  std::string name_;
  std::unique_ptr<StagedDelivery> delivery_;
};

/// Copies in the system where it can (one file to another, no append), else through memory.
void CopyFrom(int from, off_t from_offset, int to, off_t to_offset, bool positioned, off_t size,
              const std::string& to_name) {
  off_t done = 0;
  bool by_system = true;
  std::vector<char> buffer;
  while (done < size) {
    size_t step = static_cast<size_t>(std::min<off_t>(size - done, off_t{1} << 30));
    if (by_system) {
      off_t in = from_offset + done;
      off_t out = to_offset + done;
      // With no output offset the system writes at the target's own offset and moves it; the input
      // offset is passed explicitly, so the offset of `from` stays put.
      ssize_t copied = copy_file_range(from, &in, to, positioned ? &out : nullptr, step, 0);
      if (copied > 0) {
        done += copied;
        continue;
      }
      if (copied == 0) break;  // the file is shorter than it was
      if (errno == EINTR) continue;
      // These errors mean that this pair of descriptors cannot be copied in the system, as an
      // appending target gives EBADF; any other, such as a full disk, is final.
      if (errno != EXDEV && errno != EINVAL && errno != EBADF && errno != ENOSYS &&
          errno != EOPNOTSUPP) {
        ThrowIoFailure("Cannot write", to_name, errno);
      }
      // `done` is kept, so the copy through memory goes on where the system stopped.
      by_system = false;
      buffer.resize(kCopyStep);
    }
    ssize_t got = pread(from, buffer.data(), std::min(step, buffer.size()), from_offset + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoFailure("Cannot read the listing for", to_name, errno);
    }
    if (got == 0) break;
    if (positioned) {
      for (ssize_t at = 0; at < got;) {
        ssize_t written =
            pwrite(to, buffer.data() + at, static_cast<size_t>(got - at), to_offset + done + at);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ThrowIoFailure("Cannot write", to_name, errno);
        at += written;
      }
    } else {
      WriteAll(to, buffer.data(), static_cast<size_t>(got), to_name);
    }
    done += got;
  }
}

class CopyDelivery final : public StagedDelivery {
 public:
  CopyDelivery(int to, std::string name) : to_(to), name_(std::move(name)) {}
  void Deliver(int complete) override { CopyWholeFile(complete, to_, name_); }

 private:
  int to_;
  std::string name_;
};

off_t SizeOf(int fd, const std::string& to_name) {
  struct stat info;
  if (fstat(fd, &info) != 0) ThrowIoFailure("Cannot read the listing for", to_name, errno);
  return info.st_size;
}

}  // namespace

int MakeStageFile(const std::string& temp_folder, std::string& folder) {
  for (const std::string& candidate : {temp_folder, std::string("/tmp")}) {
    if (candidate.empty()) continue;
    folder = candidate;
    int fd = open(candidate.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Any other error, such as a missing folder, passes on to the next candidate.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) continue;
    // A file system without unnamed files: a named one, its name removed at once.
    std::string pattern = candidate + "/.quillmark-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
      // mkostemp has written the name it chose into `pattern`, which is what unlink needs here.
      unlink(pattern.c_str());
      return fd;
    }
  }
  return -1;
}

void CopyWholeFile(int from, int to, const std::string& to_name) {
  SignalCleanup::EndingSignalsHeld held;
  CopyFrom(from, 0, to, 0, false, SizeOf(from, to_name), to_name);
}

void CopyIntoPlace(int from, int to, const std::string& to_name) {
  off_t size = SizeOf(from, to_name);
  // The room first, the old size kept: a disk without it refuses here, before a byte changes.
  if (size > 0 && fallocate(to, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS && errno != EINVAL) {
    ThrowIoFailure("Cannot write", to_name, errno);
  }
  // Held only from here, since the old text is untouched until the copy starts.
  SignalCleanup::EndingSignalsHeld held;
  CopyFrom(from, 0, to, 0, true, size, to_name);
  // Cut last: 15 new bytes written over 35 old ones leave 20 of the old text behind them until
  // this.
  if (ftruncate(to, size) != 0) ThrowIoFailure("Cannot write", to_name, errno);
}

std::unique_ptr<StagedDelivery> MakeCopyDelivery(int to, std::string name) {
  return std::make_unique<CopyDelivery>(to, std::move(name));
}

std::unique_ptr<ByteSink> MakeStagedSink(int file, std::string name,
                                         std::unique_ptr<StagedDelivery> delivery) {
  return std::make_unique<StagedSink>(file, std::move(name), std::move(delivery));
}

}  // namespace quillmark
