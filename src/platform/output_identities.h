#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace quillmark {

/// The files that a run's listing is written to: the destination, the new file beside it
/// that takes its place, and standard output when that is a file. They are known by device
/// and inode, and by resolved path for a destination that does not exist yet, so that no
/// input is ever one of them: read while it is written, the listing would feed itself.
/// A run has one listing, so there are a few entries at most.
class OutputIdentities {
 public:
  /// Adds the file described, when it is a regular file (a device or a FIFO is no input).
  void AddFile(const struct stat& info);
  /// Adds the file open as `fd`, when it is a regular file.
  void AddOpenFile(int fd);
  /// Adds a path that the listing is written to; it need not exist yet.
  void AddPath(const std::string& path);

  /// True when the file described is one of the files added.
  bool HoldsFile(const struct stat& info) const;
  /// True when `path` resolves to one of the paths added, whether it exists or not.
  bool HoldsPath(const std::string& path) const;

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
  };
  std::vector<Identity> files_;
  std::vector<std::string> paths_;  // canonical: see PosixCanonicalPath
};

}  // namespace quillmark
