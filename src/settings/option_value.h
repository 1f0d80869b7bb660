#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/option_table.h"
#include "settings/settings_context.h"

namespace quillmark {

/// Where a typed value comes from: an option group (/NAME:value) or a positional argument.
/// Only the wording of its error messages differs.
enum class ValueSource { kOption, kParameter };

/// Stores one typed value into its row by the row's kind, or stops the run with the row's
/// message. An option named without a value is switched on; a positional argument has none.
void StoreValue(OptionEntry& row, const std::string& value, ValueSource source,
                SettingsContext& context);

/// A signed 32-bit number in decimal or "$" hexadecimal, with optional leading spaces and sign.
std::optional<int32_t> ParseNumber(std::string_view text);

}  // namespace quillmark
