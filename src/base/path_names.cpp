/*
 * Cuts paths by position: FileNameStart alone decides where the last component begins, and the
 * views returned point into the caller's characters.
 */
#include "base/path_names.h"

namespace quillmark {

size_t FileNameStart(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string_view FileNamePart(std::string_view path) { return path.substr(FileNameStart(path)); }

std::string_view FolderPart(std::string_view path) {
  size_t start = FileNameStart(path);
  // Start 0 gives an empty view; start 1 keeps the root separator, which the cut below would lose.
  if (start <= 1) return path.substr(0, start);
  return path.substr(0, start - 1);
}

std::string_view BaseName(std::string_view path) {
  std::string_view name = FileNamePart(path);
  return name.substr(0, name.find('.'));
}

std::string_view WithoutExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < FileNameStart(path)) return path;
  return path.substr(0, dot);
}

}  // namespace quillmark
