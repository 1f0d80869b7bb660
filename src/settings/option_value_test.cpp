/*
 * Tests ParseNumber on its own and then StoreValue with rows of several kinds. The number cases
 * fix the exact grammar; the storing cases run once as an option and once as a positional
 * argument, with a new row and console each time, and expect either the stored text or the one
 * error line for that source.
 */
#include "settings/option_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

TEST(ParseNumberTest, AcceptsDecimalAndHexadecimalExactlyAsWritten) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // Leading spaces are skipped, but a tab or a trailing space is refused, and one sign may stand
  // before the $ but not after it. Decimal stops at 2147483647 in both directions, while
  // hexadecimal may fill all 32 bits: $80000000 is INT32_MIN and -$FFFFFFFF is 1. The limits apply
  // to the value, not the digit count, so 0002147483647 passes.
  const Case cases[] = {
      {"0", 0},
      {"66", 66},
      {"+0", 0},
      {"-0", 0},
      {"  +5", 5},
      {"   -12", -12},
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"0002147483647", 2147483647},
      {"$42", 66},
      {"$ff", 255},
      {"$aBc", 0xABC},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$000000001", 1},
      {"-$10", -16},
      {"-$FFFFFFFF", 1},
      {"+$10", 16},
      {"2147483648", std::nullopt},
      {"-2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"5 ", std::nullopt},
      {"1 2", std::nullopt},
      {"\t5", std::nullopt},
      {"66X", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"-$", std::nullopt},
      {"$ 1", std::nullopt},
      {"$-1", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"$G", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

// The same value and the same fault in either source: only the message's wording differs.
TEST(StoreValueTest, BothSourcesStoreAlikeAndWordTheirErrorsApart) {
  MemoryFileSystem files;
  files.AddFile("prog.pas", "");
  struct Case {
    OptionKind kind;
    const char* value;
    const char* option_error;     // nullptr: stored
    const char* parameter_error;  // nullptr: stored
    const char* text_value;
  };
  // An unknown kind gives the same line for both sources, because that message holds only the
  // row's name.
  const Case cases[] = {
      {OptionKind::kOnOff, "off", nullptr, nullptr, "OFF"},
      {OptionKind::kOnOff, "", nullptr, "Illegal ON/OFF parameter: ", "ON"},
      {OptionKind::kOnOff, "yes", "Illegal ON/OFF option: /ROW:yes",
       "Illegal ON/OFF parameter: yes", nullptr},
      {OptionKind::kNumeric, "$10", nullptr, nullptr, "$10"},
      {OptionKind::kNumeric, "1x", "Illegal numeric option: /ROW:1x",
       "Illegal numeric parameter: 1x", nullptr},
      {OptionKind::kUpperText, "Lst", nullptr, nullptr, "LST"},
      {OptionKind::kFileName, "prog", nullptr, nullptr, "PROG.PAS"},
      {OptionKind::kFileName, "none", "File not known, option: /ROW:none",
       "File not known, parameter: none", nullptr},
      {static_cast<OptionKind>(9), "x", "Illegal syntax, option: ROW",
       "Illegal syntax, option: ROW", nullptr},
  };
  for (const Case& c : cases) {
    for (ValueSource source : {ValueSource::kOption, ValueSource::kParameter}) {
      const char* error = source == ValueSource::kOption ? c.option_error : c.parameter_error;
      // The .PAS text matters only to the file name cases, where it is the extension added to
      // prog.
      OptionEntry row{c.kind, false, "ROW", 0, ".PAS"};
      UpperTable upper;
      RecordingConsole console;
      SettingsContext context{upper, files, console, ""};
      try {
        StoreValue(row, c.value, source, context);
        // Getting here means StoreValue returned, which is right only if this source expects no
        // error.
        EXPECT_EQ(error, nullptr) << c.value;
        EXPECT_EQ(row.text_value, c.text_value) << c.value;
        EXPECT_TRUE(row.given) << c.value;
      } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, kExitFault);
        // Must end the test before the next line, which builds a string from error and cannot do
        // so from a null pointer.
        ASSERT_NE(error, nullptr) << c.value;
        EXPECT_EQ(console.errors, std::vector<std::string>{error});
      }
    }
  }
}

}  // namespace
}  // namespace quillmark
