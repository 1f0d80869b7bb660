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
  kActiveRow,
  kOptionCount  ///< the number of rows, not a row
};

/// Row numbers of the parameter table (0-based here).
enum ParameterRow : size_t {
  kMainFileRow,
  kListingRow,
  kParameterCount  ///< the number of rows, not a row
};

/// A name that the command line defines (-d NAME, -dNAME:=VALUE, --define=NAME) or undefines
/// (-u NAME) for conditional compilation, in the order given.
struct DefineArgument {
  std::string name;
  bool defined = true;
  std::string value;  ///< after ":=", for a macro
  bool has_value = false;
};

/// What the command line gives beside the option table: the arguments that begin with "-".
struct DashArguments {
  std::vector<std::string> include_folders;  ///< -I DIR, in order
  std::vector<DefineArgument> defines;       ///< -d and -u, in order
  bool defines_from_fpc = false;             ///< --defines-from=fpc
};

/// Capacity of a setting's text.
inline constexpr size_t kSettingTextCapacity = 255;

/// The settings of a run: built-in defaults, then the environment, then the command line.
struct SettingsTables {
  std::array<OptionEntry, kOptionCount> options;
  std::array<OptionEntry, kParameterCount> parameters;
  DashArguments dash;  ///< given on the command line with "-"
};

/// The built-in tables.
SettingsTables DefaultSettingsTables();

}  // namespace quillmark
