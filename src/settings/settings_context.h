#pragma once

#include <string>
#include <string_view>

#include "base/upper_table.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace quillmark {

/// What the settings parsers work with, and which source they are reading.
struct SettingsContext {
  const UpperTable& upper;
  FileSystem& files;
  Console& console;
  std::string source_prefix = "Environment: ";
};

/// Writes the source prefix and the message as one error line and stops the run.
[[noreturn]] void SettingsFatal(SettingsContext& context, std::string_view message);

}  // namespace quillmark
