#pragma once

#include "national/upper_table.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "platform/terminal.h"

namespace quillmark {

/// What the help viewer works with.
struct HelpServices {
  FileSystem& files;
  Console& console;
  const ProcessInfo& process;
  const UpperTable& upper;
  Terminal& terminal;
};

/// Finds the help file and shows it page by page on the screen, or writes it once when
/// standard output is not a screen. Without a help file it says so.
void ShowHelp(HelpServices& services);

}  // namespace quillmark
