#pragma once

#include <span>
#include <string>
#include <vector>

#include "settings/option_table.h"
#include "settings/settings_context.h"

namespace quillmark {

/// Applies the command line: positional arguments fill the parameter rows in order, option
/// groups are collected and applied after them. Errors stop the run with "Parameters: ".
void ParseParameters(const std::vector<std::string>& arguments, std::span<OptionEntry> parameters,
                     std::span<OptionEntry> options, SettingsContext& context);

}  // namespace quillmark
