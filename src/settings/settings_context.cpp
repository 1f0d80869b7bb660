/*
 * Stops the run on a settings error, naming its source, and looks up why a path-like argument was
 * read as options.
 */
#include "settings/settings_context.h"

#include <string>

#include "platform/program_exit.h"

namespace quillmark {

void SettingsFatal(SettingsContext& context, std::string_view message) {
  std::string line = context.source_prefix;
  line += message;
  Fatal(context.console, line);
}

std::string PathLikeReason(const SettingsContext& context, std::string_view typed_name) {
  for (const PathLikeOptions& argument : context.path_like) {
    for (const std::string& group : argument.groups) {
      // Compared exactly, case included; the earliest argument holding the name wins.
      if (group == typed_name) return argument.reason;
    }
  }
  return "";
}

}  // namespace quillmark
