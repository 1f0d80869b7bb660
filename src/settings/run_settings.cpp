#include "settings/run_settings.h"

#include <cstdint>
#include <optional>

#include "platform/program_exit.h"
#include "printer/printer_control.h"
#include "tokenizer/dialect.h"

namespace quillmark {
namespace {

int Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

bool IsOn(const OptionEntry& row) { return row.text_value == "ON"; }

}  // namespace

RunSettings DeriveRunSettings(const SettingsTables& tables, const UpperTable& upper,
                              Console& console) {
  const auto& options = tables.options;
  RunSettings settings;
  const OptionEntry& device = options[kDeviceRow];
  if (device.given) {
    std::optional<size_t> printer = FindPrinter(device.text_value, upper);
    if (!printer) Fatal(console, "Unknown device: " + device.text_value);
    settings.printer_index = *printer;
  }
  settings.html = PrinterTable()[settings.printer_index].form == ListingForm::kHtml;
  settings.numbers_on = IsOn(options[kNumbersRow]);
  settings.compress_on = IsOn(options[kCompressRow]);
  settings.include_on = IsOn(options[kIncludeRow]);
  settings.list_on = IsOn(options[kListRow]);
  settings.xref_on = IsOn(options[kXrefRow]);
  settings.marks_on = IsOn(options[kMarksRow]);
  settings.files_on = IsOn(options[kFilesRow]);
  settings.include_folders = tables.include_folders;
  settings.page_length = Low16(options[kPageRow].num_value);
  settings.left_margin = Low16(options[kSpacingRow].num_value);
  settings.line_width = Low16(options[kWidthRow].num_value);
  const int dialect = Low16(options[kVersionRow].num_value);
  if (!Dialect::Known(dialect)) Fatal(console, "Unknown Pascal version: ");
  settings.dialect = Dialect(dialect);
  // Without compressed print and without a width of its own the page is 80 columns.
  if (!options[kWidthRow].given && !settings.compress_on) {
    settings.line_width = 80;
    settings.left_margin = 6;
  }
  if (settings.left_margin > 0) settings.line_width -= settings.left_margin;
  return settings;
}

}  // namespace quillmark
