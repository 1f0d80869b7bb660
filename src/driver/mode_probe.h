#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/upper_table.h"
#include "conditionals/defines.h"
#include "platform/file_system.h"
#include "settings/option_table.h"
#include "source/include_lookup.h"

namespace quillmark {

/// A {$MODE} directive that the source holds where it sets the mode for the whole unit.
struct FoundMode {
  std::string mode;     ///< upper-cased: OBJFPC, DELPHI, ...
  std::string file;     ///< the name of the file that holds it, as shown
  bool in_main = true;  ///< that file is the main file
};

/// Reads the source as Free Pascal reads it, its live code alone and its include files when
/// `include_on`, up to the first word of code after the program or unit heading (where the
/// compiler takes a mode at the latest), and gives the last {$MODE} read on the way.
std::optional<FoundMode> ProbeMode(FileSystem& files, const UpperTable& upper,
                                   const OptionEntry& main_row, bool include_on,
                                   const IncludeSearch& search, const Defines& defines);

}  // namespace quillmark
