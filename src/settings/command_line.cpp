#include "settings/command_line.h"

#include "base/text.h"
#include "settings/option_parser.h"
#include "settings/option_value.h"

namespace quillmark {

void ParseParameters(const std::vector<std::string>& arguments, std::span<OptionEntry> parameters,
                     std::span<OptionEntry> options, SettingsContext& context) {
  context.source_prefix = "Parameters: ";
  std::string option_text;
  size_t positional_count = 0;
  bool options_ended = false;
  auto collect = [&option_text](std::string_view part) {
    option_text += part;
    option_text = CutTo(std::move(option_text), kSettingTextCapacity);
  };
  for (const std::string& argument : arguments) {
    std::string positional = argument;
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // "/" is both the option switch and the path separator: a path is taken whole.
    if (!options_ended && !context.files.IsPathArgument(argument)) {
      if (argument.starts_with('/')) {
        collect(argument);
        continue;
      }
      size_t slash = argument.find('/');
      if (slash != std::string::npos) {
        collect(std::string_view(argument).substr(slash));
        positional.resize(slash);
      }
    }
    ++positional_count;
    if (positional_count > parameters.size()) SettingsFatal(context, "Too many parameters");
    StoreValue(parameters[positional_count - 1], positional, ValueSource::kParameter, context);
  }
  ParseOptions(option_text, options, context);
}

}  // namespace quillmark
