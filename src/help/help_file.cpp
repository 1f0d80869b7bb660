#include "help/help_file.h"

#include <charconv>

#include "driver/fatal.h"
#include "platform/text_reader.h"
#include "settings/environment.h"

namespace quillmark {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

/// Where the file name starts: just after the last directory separator.
size_t FileNameStart(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

int HelpLines::EndIndex() const {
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
    std::string_view line;
    reader.ReadLine(line);
    lines.slots.emplace_back(line.substr(0, kHelpLineCapacity));
    ++next_slot;
    if (next_slot > kHelpLineLimit && !reader.AtEnd()) {
      Fatal(console,
            "Internal HELP buffer too small (" + std::to_string(kHelpLineLimit) + " lines)");
    }
  }
  lines.slots[0] = std::to_string(next_slot);
  return lines;
}

std::vector<std::string> HelpFileCandidates(const ProcessInfo& process, const UpperTable& upper,
                                            std::string_view data_dir) {
  std::string_view program = process.program_path;
  size_t name_start = FileNameStart(program);
  std::string help_dir = GetEnv(process.environment, "HelpDir", upper);
  if (!help_dir.empty()) {
    // The executable's name up to its first ".", which stays, then the extension.
    std::string_view name = program.substr(name_start);
    name = name.substr(0, name.find('.'));
    // A directory given without its closing separator still names that directory.
    if (!IsSeparator(help_dir.back())) help_dir += '/';
    return {help_dir + std::string(name) + ".HLP"};
  }
  // The executable's own path with its extension replaced; a "." in a directory name
  // (~/.local/bin) is not an extension.
  size_t dot = program.rfind('.');
  std::string_view stem =
      dot == std::string_view::npos || dot < name_start ? program : program.substr(0, dot);
  std::string directory(program.substr(0, name_start));
  if (directory.empty()) directory = "./";
  return {std::string(stem) + ".HLP", directory + "../share/quillmark/quillmark.hlp",
          std::string(data_dir) + "/quillmark.hlp"};
}

std::string FormHelpFileName(FileSystem& files, const ProcessInfo& process, const UpperTable& upper,
                             std::string_view data_dir) {
  std::vector<std::string> candidates = HelpFileCandidates(process, upper, data_dir);
  for (const std::string& candidate : candidates) {
    if (files.FileExists(candidate)) return candidate;
  }
  return candidates.front();
}

std::string BareHelpName(std::string_view help_file_name) {
  std::string_view name = help_file_name.substr(FileNameStart(help_file_name));
  return std::string(name.substr(0, name.rfind('.')));
}

}  // namespace quillmark
