#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/upper_table.h"
#include "platform/console.h"
#include "settings/option_table.h"
#include "tokenizer/dialect.h"

namespace quillmark {

/// The settings of a run, derived once from the tables after every settings source.
struct RunSettings {
  int page_length = 60;
  int line_width = 116;  ///< already reduced by a positive left margin
  int left_margin = 12;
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
  std::vector<std::string> include_folders;  ///< given with -I, in order
};

/// Reads the tables into run settings: the printer by name, the switches, the numbers
/// (their low 16 bits) and the width rule. An unknown device or dialect stops the run.
RunSettings DeriveRunSettings(const SettingsTables& tables, const UpperTable& upper,
                              Console& console);

}  // namespace quillmark
