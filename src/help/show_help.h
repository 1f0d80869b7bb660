#pragma once

#include <string_view>

#include "base/upper_table.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace quillmark {

/// What the help viewer works with.
struct HelpServices {
  FileSystem& files;
  Console& console;
  const UpperTable& upper;
  Terminal& terminal;
  std::string_view program_path;  ///< the running executable, beside which the file may lie
  std::string_view help_dir;      ///< the value of HELPDIR; empty when it is not set
};

/// Finds the help file and shows it page by page on the screen, or writes it once when
/// standard output is not a screen. Without a help file it says so.
void ShowHelp(HelpServices& services);

}  // namespace quillmark
