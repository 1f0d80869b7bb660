/*
 * Puts the source's prefix before a settings error, then hands the line to Fatal.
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

}  // namespace quillmark
