#include "settings/run_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/program_exit.h"
#include "printer/printer_control.h"
#include "tokenizer/dialect.h"

namespace quillmark {
namespace {

/// The largest page length, width and margin: what a signed 16-bit setting holds.
constexpr int32_t kMostSetting = std::numeric_limits<int16_t>::max();
/// The columns of the number field before a listed line's text: four digits and a blank.
constexpr int32_t kNumberField = 5;
/// The columns of text that a wrapped line keeps at least, beside the margin and the number
/// field: one tab stop. Fewer would cut a line into a character or two a line.
constexpr int32_t kLeastWrappedText = 8;

bool IsOn(const OptionEntry& row) { return row.text_value == "ON"; }

/// The value as the user gave it, or the built-in one.
std::string Shown(const OptionEntry& row) {
  return row.given ? row.text_value : std::to_string(row.num_value);
}

/// Stops the run: the option's value lies outside `first` to `last`, which `what` explains.
[[noreturn]] void OutOfRange(Console& console, const OptionEntry& row, int32_t first, int32_t last,
                             const std::string& what) {
  Fatal(console, "Illegal numeric option: /" + row.name + ":" + Shown(row) + " (" +
                     std::to_string(first) + " to " + std::to_string(last) + " " + what + ")");
}

/// The width and margin, checked against each other: a wrapped line begins after the margin
/// and the number field and must keep room for its text, and the width is what remains of the
/// line after the margin. The value at fault is named with the range that the other allows.
void CheckWidthAndMargin(const SettingsTables& tables, bool numbers_on, const PrinterEntry& printer,
                         Console& console) {
  const OptionEntry& width_row = tables.options[kWidthRow];
  const OptionEntry& margin_row = tables.options[kSpacingRow];
  const int64_t width = width_row.num_value;
  const int64_t margin = margin_row.num_value;
  const int32_t field = numbers_on ? kNumberField : 0;
  const std::string numbers = numbers_on ? " and line numbers" : "";
  // The widest margin that a width leaves room for.
  auto room_for_margin = [&](int64_t for_width) {
    int64_t most = (std::min<int64_t>(for_width, kMostSetting) - field - kLeastWrappedText) / 2;
    return static_cast<int32_t>(std::max<int64_t>(most, 0));
  };
  const int32_t printer_most = MostMargin(printer);
  if (width_row.given && margin >= 0 &&
      margin <= std::min(printer_most, room_for_margin(kMostSetting))) {
    const auto least_width = static_cast<int32_t>(2 * margin + field + kLeastWrappedText);
    if (width < least_width || width > kMostSetting) {
      OutOfRange(console, width_row, least_width, kMostSetting,
                 "columns with /SPACING:" + Shown(margin_row) + numbers);
    }
  }
  const int32_t room = room_for_margin(width);
  if (margin >= 0 && margin <= std::min(room, printer_most)) return;
  if (margin > printer_most && printer_most < room) {
    OutOfRange(console, margin_row, 0, printer_most,
               "columns for the printer " + std::string(printer.device_name));
  }
  OutOfRange(console, margin_row, 0, std::min(room, printer_most),
             "columns with /WIDTH:" + Shown(width_row) + numbers);
}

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
  const PrinterEntry& printer = PrinterTable()[settings.printer_index];
  settings.html = printer.form == ListingForm::kHtml;
  settings.numbers_on = IsOn(options[kNumbersRow]);
  settings.compress_on = IsOn(options[kCompressRow]);
  settings.include_on = IsOn(options[kIncludeRow]);
  settings.list_on = IsOn(options[kListRow]);
  settings.xref_on = IsOn(options[kXrefRow]);
  settings.marks_on = IsOn(options[kMarksRow]);
  settings.files_on = IsOn(options[kFilesRow]);
  settings.include_folders = tables.dash.include_folders;
  settings.defines = tables.dash.defines;
  settings.defines_from_fpc = tables.dash.defines_from_fpc;
  if (options[kActiveRow].given) settings.active = IsOn(options[kActiveRow]);
  const OptionEntry& encoding = options[kEncodingRow];
  if (encoding.given) {
    const std::string name = upper.UpperStr(encoding.text_value);
    if (name == "CP437") {
      settings.code_page = CodePage::kCp437;
    } else if (name == "CP1252") {
      settings.code_page = CodePage::kCp1252;
    } else {
      Fatal(console, "Unknown encoding: " + encoding.text_value + " (CP437 or CP1252)");
    }
  }
  // A number that does not fit its setting is refused, never cut to fit.
  const int32_t dialect = options[kVersionRow].num_value;
  if (!Dialect::Known(dialect)) Fatal(console, "Unknown Pascal version: ");
  settings.dialect = Dialect(dialect);
  const OptionEntry& page_row = options[kPageRow];
  if (page_row.num_value < 1 || page_row.num_value > kMostSetting) {
    OutOfRange(console, page_row, 1, kMostSetting, "lines a page");
  }
  settings.page_length = page_row.num_value;
  // Without compressed print and without a width of its own the page is 80 columns.
  if (!options[kWidthRow].given && !settings.compress_on) {
    settings.line_width = 80;
    settings.left_margin = 6;
  } else {
    CheckWidthAndMargin(tables, settings.numbers_on, printer, console);
    settings.line_width = options[kWidthRow].num_value;
    settings.left_margin = options[kSpacingRow].num_value;
  }
  settings.line_width -= settings.left_margin;
  return settings;
}

}  // namespace quillmark
