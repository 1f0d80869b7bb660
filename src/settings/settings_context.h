#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace quillmark {

/// An argument that was read as options because it names a folder that does not exist,
/// though it looks like a path: the names of its option groups, and the line that says so.
struct PathLikeOptions {
  std::vector<std::string> groups;  ///< as typed, without "/" and value
  std::string reason;
};

/// What the settings parsers work with, and which source they are reading.
struct SettingsContext {
  const UpperTable& upper;
  FileSystem& files;
  Console& console;
  std::string source_prefix = "Environment: ";
  std::vector<PathLikeOptions> path_like = {};
};

/// The line that tells why an option group named `typed_name` was read at all, when it came
/// from an argument that looks like a path (see PathLikeOptions); "" otherwise.
std::string PathLikeReason(const SettingsContext& context, std::string_view typed_name);

/// Writes the source prefix and the message as one error line and stops the run.
[[noreturn]] void SettingsFatal(SettingsContext& context, std::string_view message);

}  // namespace quillmark
