#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/upper_table.h"
#include "platform/console.h"
#include "settings/option_table.h"
#include "tokenizer/dialect.h"

namespace quillmark {

/// How the bytes from 128 up of a line that is not UTF-8 show in an HTML listing.
enum class CodePage : uint8_t {
  kByDialect,  ///< as Windows-1252 in dialect 5, today's Pascal; else as code page 437
  kCp437,      ///< the characters of DOS
  kCp1252,     ///< the characters of Windows
};

/// The settings of a run, derived once from the tables after every settings source.
struct RunSettings {
  int page_length = 60;
  int line_width = 116;  ///< already reduced by the left margin
  int left_margin = 12;  ///< 0 or more
  Dialect dialect = Dialect(4);
  size_t printer_index = 0;  ///< 0-based entry of the printer table
  bool numbers_on = true;
  bool compress_on = true;
  bool include_on = false;
  bool list_on = true;
  bool xref_on = true;
  bool marks_on = false;  ///< mark the lines where names are declared; list the unused ones
  bool files_on = false;  ///< the map of the files read after the report
  bool html = false;      ///< the device writes an HTML document
  CodePage code_page = CodePage::kByDialect;  ///< of the HTML listing's lines that are no UTF-8
  std::vector<std::string> include_folders;   ///< given with -I, in order
  /// /ACTIVE as given; not given, conditional code is evaluated in dialect 5 alone.
  std::optional<bool> active;
  std::vector<DefineArgument> defines;  ///< given with -d and -u, in order
  bool defines_from_fpc = false;
  /// Conditional code is evaluated, for the dialect the run reads.
  bool EvaluatesConditions() const { return active.value_or(dialect == Dialect::ObjectPascal()); }
};

/// Reads the tables into run settings: the printer by name, the switches, the numbers and
/// the width rule. An unknown device or dialect stops the run, and so does a number that does
/// not fit its setting: a page of 1 to 32767 lines, a width and a margin that leave a wrapped
/// line 8 columns of text, a margin that the printer can set.
RunSettings DeriveRunSettings(const SettingsTables& tables, const UpperTable& upper,
                              Console& console);

}  // namespace quillmark
