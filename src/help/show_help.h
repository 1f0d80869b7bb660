#pragma once

#include "national/upper_table.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process_info.h"

namespace quillmark {

/// What the help viewer works with.
struct HelpServices {
  FileSystem& files;
  Console& console;
  const ProcessInfo& process;
  const UpperTable& upper;
};

/// Shows the help file page by page.
void ShowHelp(HelpServices& services);

}  // namespace quillmark
