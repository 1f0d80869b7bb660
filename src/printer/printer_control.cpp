/*
 * Looks up a printer by its device name and writes that printer's control bytes to the output. One
 * constant table holds the bytes, so a new printer is a new row, unless it needs another way to
 * encode its margin. FindPrinter gives a row's index in PrinterTable; SendPrinterStart and
 * SendPrinterReset then write the row's sequences, where an empty one adds no bytes.
 */
#include "printer/printer_control.h"

#include <iterator>
#include <limits>
#include <string>

namespace quillmark {
namespace {

using namespace std::string_view_literals;

// Octal escapes, because a hexadecimal escape would swallow a following letter A-F.
constexpr PrinterEntry kPrinters[] = {
    {"EPSON"sv, 1, "\033@\033R\0"sv, "\033@"sv, "\033l"sv, ""sv, "\017"sv, ""sv},
    {"HPLASER"sv, 2, "\033E"sv, "\033E"sv, "\033&a"sv, "L"sv, "\033&k2S"sv, ""sv},
    {"NUL"sv, 0, ""sv, ""sv, ""sv, ""sv, ""sv, ""sv},
    // A browser needs no control codes.
    {"HTML"sv, 0, ""sv, ""sv, ""sv, ""sv, ""sv, ""sv, ListingForm::kHtml},
};

// FindPrinter matches the upper-cased device text against the names.
constexpr bool NamesAreUpperCase() {
  for (const PrinterEntry& printer : kPrinters) {
    if (printer.device_name.empty()) return false;
    for (char c : printer.device_name) {
      if (c >= 'a' && c <= 'z') return false;
    }
  }
  return true;
}
static_assert(NamesAreUpperCase());

}  // namespace

std::span<const PrinterEntry> PrinterTable() { return kPrinters; }

int MostMargin(const PrinterEntry& printer) {
  return printer.margin_method == 1 ? 255 : std::numeric_limits<int16_t>::max();
}

std::optional<size_t> FindPrinter(std::string_view device, const UpperTable& upper) {
  std::string name = upper.UpperStr(device);
  for (size_t i = 0; i < std::size(kPrinters); ++i) {
    if (kPrinters[i].device_name == name) return i;
  }
  return std::nullopt;
}

void SendPrinterStart(OutputFile& out, const PrinterEntry& printer, bool compress_on,
                      int left_margin) {
  // The sequences are string views, whose length counts a zero byte: EPSON's start is five bytes
  // long and its last one is zero.
  out.Write(printer.init_sequence);
  if (compress_on) {
    out.Write(printer.compress_sequence1);
    out.Write(printer.compress_sequence2);
  }
  if (left_margin <= 0) return;
  switch (printer.margin_method) {
    case 1:
      out.Write(printer.margin_prefix);
      // The margin goes out as one raw byte, so it must be at most 255, MostMargin's bound for
      // this method: 300 would be sent as 44.
      out.Put(static_cast<char>(left_margin & 0xFF));
      out.Write(printer.margin_suffix);
      break;
    case 2:
      out.Write(printer.margin_prefix);
      out.Number(left_margin);
      out.Write(printer.margin_suffix);
      break;
    default:
      break;
  }
}

void SendPrinterReset(OutputFile& out, const PrinterEntry& printer) {
  out.Write(printer.reset_sequence);
}

}  // namespace quillmark
