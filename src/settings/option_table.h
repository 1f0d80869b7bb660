#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillmark {

/// How a typed value is stored in a row.
enum class OptionKind : uint8_t {
  kOnOff = 0,
  kNumeric = 1,
  kText = 2,
  kUpperText = 3,
  kFileName = 4
};

/// One row of the option or parameter table.
struct OptionEntry {
  OptionKind kind;
  bool given = false;  ///< a settings source stored a valid value
  std::string name;    ///< upper-case option name, or a parameter's one-letter label
  int32_t num_value = 0;
  std::string text_value;
  /// A name as it was typed (with the default extension added like text_value): files are
  /// looked up in this spelling first. The defaults are the same as text_value.
  std::string typed_value = {};
};

/// Row numbers of the option table (0-based here).
enum OptionRow : size_t {
  kPageRow,
  kSpacingRow,
  kWidthRow,
  kCompressRow,
  kIncludeRow,
  kNumbersRow,
  kListRow,
  kXrefRow,
  kVersionRow,
  kDeviceRow,
  kMarksRow,
  kFilesRow,
  kEncodingRow,
  kOptionCount  ///< the number of rows, not a row
};

/// Row numbers of the parameter table (0-based here).
enum ParameterRow : size_t {
  kMainFileRow,
  kListingRow,
  kParameterCount  ///< the number of rows, not a row
};

/// Capacity of a setting's text.
inline constexpr size_t kSettingTextCapacity = 255;

/// The settings of a run: built-in defaults, then the environment, then the command line.
struct SettingsTables {
  std::array<OptionEntry, kOptionCount> options;
  std::array<OptionEntry, kParameterCount> parameters;
  std::vector<std::string> include_folders;  ///< given on the command line with -I, in order
};

/// The built-in tables.
SettingsTables DefaultSettingsTables();

}  // namespace quillmark
