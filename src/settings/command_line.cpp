#include "settings/command_line.h"

#include <optional>

#include "base/text.h"
#include "settings/option_parser.h"

namespace quillmark {
namespace {

void StorePositional(OptionEntry& row, const std::string& argument, SettingsContext& context) {
  switch (row.kind) {
    case OptionKind::kOnOff:
      row.text_value = context.upper.UpperStr(argument);
      row.given = row.text_value == "ON" || row.text_value == "OFF";
      if (!row.given) SettingsFatal(context, "Illegal ON/OFF parameter: " + argument);
      return;
    case OptionKind::kNumeric: {
      row.text_value = argument;
      std::optional<int32_t> number = ParseNumber(argument);
      row.num_value = number.value_or(0);
      row.given = number.has_value();
      if (!number) SettingsFatal(context, "Illegal numeric parameter: " + argument);
      return;
    }
    case OptionKind::kText:
      row.text_value = argument;
      row.given = true;
      return;
    case OptionKind::kUpperText:
      row.text_value = context.upper.UpperStr(argument);
      row.given = true;
      return;
    case OptionKind::kFileName: {
      std::string name = context.upper.UpperStr(argument);
      if (argument.find('.') == std::string::npos) name += row.text_value;
      row.text_value = CutTo(std::move(name), kSettingTextCapacity);
      row.given = context.files.FileExists(row.text_value);
      if (!row.given) SettingsFatal(context, "File not known, parameter: " + argument);
      return;
    }
  }
  SettingsFatal(context, "Illegal syntax, option: " + row.name);
}

}  // namespace

void ParseParameters(const std::vector<std::string>& arguments, std::span<OptionEntry> parameters,
                     std::span<OptionEntry> options, SettingsContext& context) {
  AccessModeScope access_mode(context.files);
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
    StorePositional(parameters[positional_count - 1], positional, context);
  }
  ParseOptions(option_text, options, context);
}

}  // namespace quillmark
