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

/// Lets FileExists open read-only while a settings source is parsed, and restores the
/// mode in force before on every way out, a settings stop included.
class AccessModeScope {
 public:
  explicit AccessModeScope(FileSystem& files) : files_(files), saved_(files.OpenAccessMode()) {
    files_.SetOpenAccessMode(0);
  }
  ~AccessModeScope() { files_.SetOpenAccessMode(saved_); }
  AccessModeScope(const AccessModeScope&) = delete;
  AccessModeScope& operator=(const AccessModeScope&) = delete;

 private:
  FileSystem& files_;
  int saved_;
};

/// Writes the source prefix and the message as one error line and stops the run.
[[noreturn]] void SettingsFatal(SettingsContext& context, std::string_view message);

}  // namespace quillmark
