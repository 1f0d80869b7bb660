/*
 * Cuts paths at their last slash and makes the folder half absolute through realpath.
 */
#include "platform/posix_paths.h"

#include <limits.h>
#include <stdlib.h>

namespace quillmark {

std::string PosixFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the slash is at 0, where substr would give an empty folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PosixLastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PosixCanonicalPath(const std::string& path) {
  char folder[PATH_MAX];
  if (realpath(PosixFolderOf(path).c_str(), folder) == nullptr) return "";
  std::string canonical(folder);
  // The root already ends in a slash, so "/a" does not become "//a".
  if (canonical.back() != '/') canonical += '/';
  return canonical + PosixLastPart(path);
}

}  // namespace quillmark
