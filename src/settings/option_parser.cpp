#include "settings/option_parser.h"

#include <string>

#include "base/text.h"
#include "settings/option_value.h"

namespace quillmark {

int FindOption(std::string_view name, std::span<const OptionEntry> table, const UpperTable& upper) {
  std::string typed = upper.UpperStr(name);
  int result = 0;
  for (size_t row = 0; row < table.size(); ++row) {
    if (typed.size() <= 8 && std::string_view(table[row].name).starts_with(typed)) {
      // The first match gives the row, and a second or later one gives -1 for good.
      result = result == 0 ? static_cast<int>(row + 1) : -1;
    }
  }
  return result;
}

void ParseOptions(std::string_view text, std::span<OptionEntry> table, SettingsContext& context) {
  std::string remaining = CutTo(std::string(text), kSettingTextCapacity);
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
    if (row <= 0) {
      // A path into a folder that is not there was read as options: the second line says so.
      std::string message = row < 0 ? " Option not unique:  /" : " Option not found:  /";
      message += typed_name;
      if (std::string reason = PathLikeReason(context, typed_name); !reason.empty()) {
        message += "\n" + reason;
      }
      SettingsFatal(context, message);
    }
    StoreValue(table[static_cast<size_t>(row - 1)], value, ValueSource::kOption, context);
  }
}

}  // namespace quillmark
