#pragma once

#include <string>

namespace quillmark {

// Paths of this system, as the file system has resolved them: only "/" separates, since a
// name on disk or a link's target may hold a "\" (the DOS-like names of base/ split there).

/// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string PosixFolderOf(const std::string& path);
/// The last part of a path.
std::string PosixLastPart(const std::string& path);
/// The path with its folder made absolute and free of links, "." and "..", the last part
/// kept as it is (it need not exist); "" when the folder cannot be resolved.
std::string PosixCanonicalPath(const std::string& path);

}  // namespace quillmark
