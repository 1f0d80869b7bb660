#pragma once

#include <cstdint>

#include "base/locale_facts.h"
#include "base/upper_table.h"
#include "platform/clock.h"
#include "platform/command_output.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "platform/terminal.h"

namespace quillmark {

/// The services a run is given by its entry point; tests give memory files instead.
struct RunServices {
  FileSystem& files;
  Console& console;
  Clock& clock;
  const ProcessInfo& process;
  const UpperTable& upper;
  const LocaleFacts& locale;
  Terminal* terminal = nullptr;       ///< the screen of the help pages; none: plain help text
  CommandRunner* commands = nullptr;  ///< for --defines-from=fpc; none: no program is run
};

/// One whole run, from the banner to the closed listing. Returns the exit code; a stop
/// inside the run throws ProgramExit or IoFailure.
int RunQuillmark(RunServices& services);

}  // namespace quillmark
