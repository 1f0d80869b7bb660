/*
 * Checks the lookup by device text and the exact bytes that start and end a listing. The entries
 * come from the built-in table by way of FindPrinter, and each case writes to its own
 * StringOutput, so the text compared comes from one call.
 */
#include "printer/printer_control.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_doubles.h"

namespace quillmark {
namespace {

TEST(PrinterControlTest, FindsThePrinterWithoutRegardToCase) {
  UpperTable upper;
  EXPECT_EQ(FindPrinter("epson", upper), std::optional<size_t>(0));
  EXPECT_EQ(FindPrinter("HpLaser", upper), std::optional<size_t>(1));
  EXPECT_EQ(FindPrinter("nul", upper), std::optional<size_t>(2));
  // The whole name has to match; a unique beginning is enough for option names but not here.
  EXPECT_EQ(FindPrinter("HP", upper), std::nullopt);
  EXPECT_EQ(FindPrinter("", upper), std::nullopt);
}

TEST(PrinterControlTest, StartSendsInitialisationCompressionAndMargin) {
  struct StartCase {
    const char* device;
    bool compress_on;
    int left_margin;
    // Not a C string, because the EPSON start contains a zero byte. Its first case counts 5 + 1 +
    // 2 + 1 = 9 bytes.
    std::string bytes;
  };
  const StartCase cases[] = {
      // The margin as one byte, or as decimal digits between a prefix and a suffix.
      {"EPSON", true, 12, std::string("\033@\033R\0\017\033l\014", 9)},
      {"EPSON", false, 300, std::string("\033@\033R\0\033l,", 8)},
      {"HPLASER", true, 12, "\033E\033&k2S\033&a12L"},
      {"HPLASER", false, 6, "\033E\033&a6L"},
      // No margin is sent for a margin of 0 or less.
      {"HPLASER", true, 0, "\033E\033&k2S"},
      {"EPSON", false, -3, std::string("\033@\033R\0", 5)},
      {"NUL", true, 12, ""},
      {"HTML", true, 12, ""},
  };
  UpperTable upper;
  for (const StartCase& c : cases) {
    StringOutput output;
    // The dereference needs a device that is in the table.
    const PrinterEntry& printer = PrinterTable()[*FindPrinter(c.device, upper)];
    SendPrinterStart(output.file, printer, c.compress_on, c.left_margin);
    EXPECT_EQ(output.Text(), c.bytes) << c.device << " " << c.left_margin;
  }
}

TEST(PrinterControlTest, ResetEndsTheListing) {
  UpperTable upper;
  // std::pair turns both literals into const char*, so the pairs share the one type a braced list
  // needs.
  for (const auto& [device, bytes] : {std::pair{"EPSON", "\033@"}, std::pair{"HPLASER", "\033E"},
                                      std::pair{"NUL", ""}, std::pair{"HTML", ""}}) {
    StringOutput output;
    SendPrinterReset(output.file, PrinterTable()[*FindPrinter(device, upper)]);
    EXPECT_EQ(output.Text(), bytes) << device;
  }
}

}  // namespace
}  // namespace quillmark
