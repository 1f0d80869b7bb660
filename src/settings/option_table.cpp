#include "settings/option_table.h"

namespace quillmark {
namespace {

OptionEntry Numeric(const char* name, int32_t value) {
  return OptionEntry{OptionKind::kNumeric, false, name, value, ""};
}
OptionEntry Textual(OptionKind kind, const char* name, const char* value) {
  return OptionEntry{kind, false, name, 0, value};
}

}  // namespace

SettingsTables DefaultSettingsTables() {
  return SettingsTables{
      {
          Numeric("PAGE", 60),
          Numeric("SPACING", 12),
          Numeric("WIDTH", 128),
          Textual(OptionKind::kOnOff, "COMPRESS", "ON"),
          Textual(OptionKind::kOnOff, "INCLUDE", "OFF"),
          Textual(OptionKind::kOnOff, "NUMBERS", "ON"),
          Textual(OptionKind::kOnOff, "LIST", "ON"),
          Textual(OptionKind::kOnOff, "XREF", "ON"),
          Numeric("VERSION", 4),
          Textual(OptionKind::kText, "DEVICE", "EPSON"),
      },
      {
          Textual(OptionKind::kFileName, "M", ".PAS"),
          Textual(OptionKind::kUpperText, "O", "PRN"),
      },
  };
}

}  // namespace quillmark
