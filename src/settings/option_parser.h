#pragma once

#include <span>
#include <string_view>

#include "settings/option_table.h"
#include "settings/settings_context.h"

namespace quillmark {

/// Applies a text of option groups (/NAME:value...) to the rows; the first error stops the run.
void ParseOptions(std::string_view text, std::span<OptionEntry> table, SettingsContext& context);

/// The 1-based row that a typed name (or any unique beginning of it) designates;
/// 0 when none does, -1 when several do.
int FindOption(std::string_view name, std::span<const OptionEntry> table, const UpperTable& upper);

}  // namespace quillmark
