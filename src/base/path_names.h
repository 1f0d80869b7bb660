#pragma once

#include <cstddef>
#include <string_view>

namespace quillmark {

// Names of files as DOS wrote them: "/" and "\" both separate directories.

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

/// Where the last component of a path starts: just after its last separator.
size_t FileNameStart(std::string_view path);

/// The last component of a path: "lib\defs.inc" gives "defs.inc".
std::string_view FileNamePart(std::string_view path);

/// The folders before the last component, without the separator after them: "lib\defs.inc"
/// gives "lib", "/defs.inc" the root "/", and a bare name nothing.
std::string_view FolderPart(std::string_view path);

/// The last component up to its first ".": the program's base name, which names its
/// environment variable ("~/.local/bin/quillmark" gives "quillmark").
std::string_view BaseName(std::string_view path);

/// The path without the extension of its last component; a "." in a directory is none
/// ("/opt/bin/xr.exe" gives "/opt/bin/xr", "~/.local/bin/quillmark" stays whole).
std::string_view WithoutExtension(std::string_view path);

/// The last component without its extension: "C:\TOOLS\XR.HLP" gives "XR".
inline std::string_view BareName(std::string_view path) {
  return WithoutExtension(FileNamePart(path));
}

}  // namespace quillmark
