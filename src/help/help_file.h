#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace quillmark {

/// The most lines a help file may have, page-break lines included.
inline constexpr int kHelpLineLimit = 200;
/// The characters kept of each help line; the rest of a longer line is skipped.
inline constexpr size_t kHelpLineCapacity = 80;
/// The line that breaks pages; only this exact text counts.
inline constexpr std::string_view kPageBreak = ".PA";
/// The code that switches between low and high intensity.
inline constexpr char kHighlightToggle = '\x02';

/// The loaded help file. Slots 1 up to the line count hold the lines in order; slot 0 holds
/// the line count plus one as decimal text, the index just past the last line.
struct HelpLines {
  std::vector<std::string> slots;

  /// The index just past the last line, read back from slot 0.
  int EndIndex() const;
  /// True when slot `index` holds the page-break line.
  bool IsPageBreak(int index) const;
};

/// Reads the whole help file. A file of more than 200 lines writes "Internal HELP buffer too
/// small (200 lines)" and stops the run.
HelpLines LoadHelp(FileSystem& files, std::string_view name, Console& console);

/// Where the help file is looked for.
struct HelpPlaces {
  std::string_view program_path;  ///< the running executable
  std::string_view help_dir;      ///< the value of HELPDIR; empty when it is not set
  std::string_view data_dir;      ///< the installation's share folder
};

/// The names under which the help file is looked for, best first: with HELPDIR set, only
/// that directory; otherwise beside the executable (its path with the extension "HLP"),
/// then the share folder of the installation the executable sits in, then the data folder.
std::vector<std::string> HelpFileCandidates(const HelpPlaces& places);

/// The first candidate that exists, or the first candidate when none does.
std::string FormHelpFileName(FileSystem& files, const HelpPlaces& places);

}  // namespace quillmark
