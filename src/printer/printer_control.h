#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/upper_table.h"
#include "platform/output_file.h"

namespace quillmark {

/// What the listing is written as for a device.
enum class ListingForm : uint8_t {
  kPrintText,  ///< print text: CR LF line ends, form feeds, the printer's control sequences
  kHtml,       ///< one HTML document with the same pages, for a browser
};

/// A printer Quillmark knows: its name and the raw bytes of its control sequences.
struct PrinterEntry {
  std::string_view device_name;  ///< upper case
  uint8_t margin_method;         ///< 0 no margin, 1 one byte, 2 decimal digits
  std::string_view init_sequence;
  std::string_view reset_sequence;
  std::string_view margin_prefix;
  std::string_view margin_suffix;
  std::string_view compress_sequence1;
  std::string_view compress_sequence2;
  ListingForm form = ListingForm::kPrintText;
};

/// The built-in printers, in the order the DEVICE option is matched against them.
std::span<const PrinterEntry> PrinterTable();

/// The widest left margin the printer's margin sequence can set: one byte holds 255.
int MostMargin(const PrinterEntry& printer);

/// The 0-based entry whose name equals the upper-cased device text, if any.
std::optional<size_t> FindPrinter(std::string_view device, const UpperTable& upper);

/// Initialisation, compressed print and left margin, before the first page.
void SendPrinterStart(OutputFile& out, const PrinterEntry& printer, bool compress_on,
                      int left_margin);
/// The reset sequence, after the last page.
void SendPrinterReset(OutputFile& out, const PrinterEntry& printer);

}  // namespace quillmark
