#include "settings/option_parser.h"

#include <string>

#include "base/text.h"
#include "platform/program_exit.h"

namespace quillmark {

void SettingsFatal(SettingsContext& context, std::string_view message) {
  std::string line = context.source_prefix;
  line += message;
  context.console.Error(line);
  throw ProgramExit{kExitFault};
}

std::optional<int32_t> ParseNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  uint64_t value = 0;
  if (at < text.size() && text[at] == '$') {
    ++at;
    if (at == text.size()) return std::nullopt;
    for (; at < text.size(); ++at) {
      char c = text[at];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else
        return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Hexadecimal digits are the bit pattern of the signed value.
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (at == text.size()) return std::nullopt;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0x7FFFFFFFu) return std::nullopt;
  }
  int32_t result = static_cast<int32_t>(value);
  return negative ? -result : result;
}

int FindOption(std::string_view name, std::span<const OptionEntry> table, const UpperTable& upper) {
  std::string typed = upper.UpperStr(name);
  int result = 0;
  for (size_t row = 0; row < table.size(); ++row) {
    if (typed.size() <= 8 && std::string_view(table[row].name).starts_with(typed)) {
      result = result == 0 ? static_cast<int>(row + 1) : -1;
    }
  }
  return result;
}

namespace {

// Stores one typed value into its row, or stops with the row's message.
void StoreOptionValue(OptionEntry& row, const std::string& value, SettingsContext& context) {
  switch (row.kind) {
    case OptionKind::kOnOff:
      if (value.empty()) {
        row.text_value = "ON";
        row.given = true;
        return;
      }
      row.text_value = context.upper.UpperStr(value);
      if (row.text_value != "ON" && row.text_value != "OFF") {
        SettingsFatal(context, "Illegal ON/OFF option: /" + row.name + ":" + value);
      }
      row.given = true;
      return;
    case OptionKind::kNumeric: {
      row.text_value = value;
      std::optional<int32_t> number = ParseNumber(value);
      row.num_value = number.value_or(0);
      row.given = number.has_value();
      if (!number) SettingsFatal(context, "Illegal numeric option: /" + row.name + ":" + value);
      return;
    }
    case OptionKind::kText:
      row.text_value = value;
      row.given = true;
      return;
    case OptionKind::kUpperText:
      row.text_value = context.upper.UpperStr(value);
      row.given = true;
      return;
    case OptionKind::kFileName: {
      std::string name = context.upper.UpperStr(value);
      if (value.find('.') == std::string::npos) name += row.text_value;
      row.text_value = CutTo(std::move(name), kSettingTextCapacity);
      row.given = context.files.FileExists(row.text_value);
      if (!row.given) SettingsFatal(context, "File not known, option: /" + row.name + ":" + value);
      return;
    }
  }
  SettingsFatal(context, "Illegal syntax, option: " + row.name);
}

}  // namespace

void ParseOptions(std::string_view text, std::span<OptionEntry> table, SettingsContext& context) {
  std::string remaining = CutTo(std::string(text), kSettingTextCapacity);
  AccessModeScope access_mode(context.files);
  while (remaining.find('/') != std::string::npos) {
    // The first character is taken to be the "/" that opens the group, whatever it is.
    std::string group = remaining.substr(1);
    size_t slash = group.find('/');
    if (slash != std::string::npos) {
      remaining = group.substr(slash);
      group.resize(slash);
    } else {
      remaining.clear();
    }
    size_t colon = group.find(':');
    std::string typed_name = group.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : group.substr(colon + 1);
    if (typed_name.empty()) SettingsFatal(context, " Option must be specifyed: /");
    int row = FindOption(typed_name, table, context.upper);
    if (row < 0) SettingsFatal(context, " Option not unique:  /" + typed_name);
    if (row == 0) SettingsFatal(context, " Option not found:  /" + typed_name);
    StoreOptionValue(table[static_cast<size_t>(row - 1)], value, context);
  }
}

}  // namespace quillmark
