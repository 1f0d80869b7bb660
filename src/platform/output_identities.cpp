/*
 * Keeps two lists of what a listing is written to: device and inode for files that exist,
 * canonical paths for names that may not exist yet. Inputs are compared against either list.
 */
#include "platform/output_identities.h"

#include "platform/posix_paths.h"

namespace quillmark {

void OutputIdentities::AddFile(const struct stat& info) {
  if (!S_ISREG(info.st_mode) || HoldsFile(info)) return;
  files_.push_back(Identity{info.st_dev, info.st_ino});
}

void OutputIdentities::AddOpenFile(int fd) {
  struct stat info;
  if (fstat(fd, &info) == 0) AddFile(info);
}

void OutputIdentities::AddPath(const std::string& path) {
  std::string canonical = PosixCanonicalPath(path);
  // A path with no canonical form is left out, so an empty entry never takes part in comparisons.
  if (!canonical.empty()) paths_.push_back(std::move(canonical));
}

bool OutputIdentities::HoldsFile(const struct stat& info) const {
  for (const Identity& file : files_) {
    // Inode numbers are unique only within one device, so both must agree.
    if (file.device == info.st_dev && file.inode == info.st_ino) return true;
  }
  return false;
}

bool OutputIdentities::HoldsPath(const std::string& path) const {
  if (paths_.empty()) return false;
  // The last parts are compared first: only a name that ends alike costs a resolution.
  std::string last = PosixLastPart(path);
  for (const std::string& held : paths_) {
    if (PosixLastPart(held) == last && PosixCanonicalPath(path) == held) return true;
  }
  return false;
}

}  // namespace quillmark
