/*
 * Finds the help file and loads it into numbered slots. FormHelpFileName walks the names from
 * HelpFileCandidates in order and settles on one. LoadHelp reads a named file line by line and
 * writes the end index into slot 0 as text, which EndIndex parses back for loops over the lines.
 */
#include "help/help_file.h"

#include <charconv>

#include "base/path_names.h"
#include "platform/program_exit.h"
#include "platform/text_reader.h"

namespace quillmark {

int HelpLines::EndIndex() const {
  // Stays 1 when there are no slots or slot 0 holds no number, so a loop from 1 up to the end
  // index runs no times.
  int end = 1;
  if (!slots.empty()) std::from_chars(slots[0].data(), slots[0].data() + slots[0].size(), end);
  return end;
}

bool HelpLines::IsPageBreak(int index) const {
  return index >= 0 && static_cast<size_t>(index) < slots.size() &&
         slots[static_cast<size_t>(index)] == kPageBreak;
}

HelpLines LoadHelp(FileSystem& files, std::string_view name, Console& console) {
  TextReader reader(files.OpenRead(name));
  HelpLines lines;
  lines.slots.emplace_back();  // slot 0, filled in at the end
  int next_slot = 1;
  while (!reader.AtEnd()) {
    lines.slots.emplace_back(reader.ReadLine().substr(0, kHelpLineCapacity));
    ++next_slot;
    if (next_slot > kHelpLineLimit && !reader.AtEnd()) {
      Fatal(console,
            "Internal HELP buffer too small (" + std::to_string(kHelpLineLimit) + " lines)");
    }
  }
  lines.slots[0] = std::to_string(next_slot);
  return lines;
}

std::vector<std::string> HelpFileCandidates(const HelpPlaces& places) {
  std::string_view program = places.program_path;
  if (!places.help_dir.empty()) {
    std::string help_dir(places.help_dir);
    // A directory given without its closing separator still names that directory.
    if (!IsPathSeparator(help_dir.back())) help_dir += '/';
    return {help_dir + std::string(BaseName(program)) + ".HLP"};
  }
  // The executable's own path with its extension replaced.
  std::string directory(program.substr(0, FileNameStart(program)));
  if (directory.empty()) directory = "./";
  return {std::string(WithoutExtension(program)) + ".HLP",
          directory + "../share/quillmark/quillmark.hlp",
          std::string(places.data_dir) + "/quillmark.hlp"};
}

std::string FormHelpFileName(FileSystem& files, const HelpPlaces& places) {
  std::vector<std::string> candidates = HelpFileCandidates(places);
  for (const std::string& candidate : candidates) {
    if (files.FileExists(candidate)) return candidate;
  }
  // Both branches of HelpFileCandidates give at least one name, so front() always has one.
  return candidates.front();
}

}  // namespace quillmark
