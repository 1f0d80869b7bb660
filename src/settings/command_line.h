#pragma once

#include <span>
#include <string>
#include <vector>

#include "settings/option_table.h"
#include "settings/settings_context.h"

namespace quillmark {

/// Applies the command line: positional arguments fill the parameter rows in order, option
/// groups are collected and applied after them. Returns the folders given with "-I DIR",
/// "-IDIR", "--include-dir=DIR" or "--include-dir DIR", in order, the names defined with
/// "-d NAME", "-dNAME", "-dNAME:=VALUE", "--define=NAME" or undefined with "-u NAME", "-uNAME",
/// in order, and "--defines-from=fpc". Any other argument that begins with "-" (but "-"
/// itself, "--", and "--help", "-h", "--version", which the driver answers) is refused,
/// unless it follows "--". Errors stop the run with "Parameters: ".
DashArguments ParseParameters(const std::vector<std::string>& arguments,
                              std::span<OptionEntry> parameters, std::span<OptionEntry> options,
                              SettingsContext& context);

}  // namespace quillmark
