/*
 * Checks how option tables turn into run settings, and which values stop the run with which words.
 * The tests start from the default tables, change rows by hand and call DeriveRunSettings
 * directly, so no option text is parsed here. A refusal shows as a ProgramExit plus one error line
 * in the RecordingConsole; the line matters because the exit alone would not tell which check
 * refused. Two case tables drive the width rule and the number ranges, and plain tests cover the
 * switches, encoding, device and dialect.
 */
#include "settings/run_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

// The expected width is what remains after the margin: the built-in 128 columns with a margin of
// 12 give 116.
struct WidthCase {
  const char* label;
  bool compress_on;
  int width;  // 0: WIDTH not given
  int spacing;
  int expected_width;
  int expected_margin;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WidthCase; a failure then prints the label instead of raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.label; }

class WidthRuleTest : public testing::TestWithParam<WidthCase> {};

TEST_P(WidthRuleTest, DerivesWidthAndMargin) {
  const WidthCase& c = GetParam();
  SettingsTables tables = DefaultSettingsTables();
  tables.options[kCompressRow].text_value = c.compress_on ? "ON" : "OFF";
  tables.options[kSpacingRow].num_value = c.spacing;
  // The rule looks at the given flag and not at the number, so a case with 0 must leave both
  // untouched to stand for an absent option.
  if (c.width != 0) {
    tables.options[kWidthRow].num_value = c.width;
    tables.options[kWidthRow].given = true;
  }
  RecordingConsole console;
  RunSettings run = DeriveRunSettings(tables, UpperTable(), console);
  EXPECT_EQ(run.line_width, c.expected_width);
  EXPECT_EQ(run.left_margin, c.expected_margin);
}

// With compressed print off and no width given, the page is fixed at 80 columns with a margin of
// 6, hence 74; the spacing is not even checked, so -3 passes. A given width brings the table's own
// numbers back: 90 less 10 leaves 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidthRuleTest,
    testing::Values(WidthCase{"defaults", true, 0, 12, 116, 12},
                    WidthCase{"compress_off_without_width", false, 0, 12, 74, 6},
                    WidthCase{"compress_off_ignores_spacing", false, 0, 30, 74, 6},
                    WidthCase{"width_100_spacing_0", true, 100, 0, 100, 0},
                    WidthCase{"compress_off_ignores_a_negative_spacing", false, 0, -3, 74, 6},
                    WidthCase{"compress_off_with_width", false, 90, 10, 80, 10}),
    [](const testing::TestParamInfo<WidthCase>& param_info) {
      // The label becomes part of the test's name, so it must be unique within the suite and hold
      // only letters, digits and underscores.
      return std::string(param_info.param.label);
    });

TEST(RunSettingsTest, DefaultsGiveTheDocumentedRun) {
  RecordingConsole console;
  RunSettings run = DeriveRunSettings(DefaultSettingsTables(), UpperTable(), console);
  EXPECT_EQ(run.page_length, 60);
  EXPECT_EQ(run.dialect.Number(), 4);
  EXPECT_EQ(run.printer_index, 0u);
  EXPECT_TRUE(run.numbers_on && run.compress_on && run.list_on && run.xref_on);
  EXPECT_FALSE(run.include_on || run.marks_on || run.files_on || run.html);
}

TEST(RunSettingsTest, MarksAndFilesAreSwitches) {
  SettingsTables tables = DefaultSettingsTables();
  tables.options[kMarksRow].text_value = "ON";
  tables.options[kFilesRow].text_value = "ON";
  RecordingConsole console;
  RunSettings run = DeriveRunSettings(tables, UpperTable(), console);
  EXPECT_TRUE(run.marks_on && run.files_on);
}

/// The tables with a value typed for each of `values`' rows.
SettingsTables Typed(const std::vector<std::pair<OptionRow, int32_t>>& values) {
  SettingsTables tables = DefaultSettingsTables();
  for (const auto& [row, value] : values) {
    // The number is what the checks compare, the text is what a message quotes, and the flag
    // decides whether a width is judged on its own and whether the text or the number is shown.
    tables.options[row].num_value = value;
    tables.options[row].text_value = std::to_string(value);
    tables.options[row].given = true;
  }
  return tables;
}

// The three numbers at the end are compared only when the message is empty, so the refused cases
// leave them out.
struct RangeCase {
  const char* label;
  std::vector<std::pair<OptionRow, int32_t>> values;
  const char* device;  // nullptr: the default printer
  bool numbers_on;
  std::string message;  // empty: the settings are kept
  int line_width = 0;
  int left_margin = 0;
  int page_length = 0;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.label; }

class RangeTest : public testing::TestWithParam<RangeCase> {};

// A number that does not fit its setting stops the run with the option and its range; it is
// never cut to its low bits. The values at the edges of the ranges are kept.
TEST_P(RangeTest, KeepsWhatFitsAndRefusesTheRest) {
  const RangeCase& c = GetParam();
  SettingsTables tables = Typed(c.values);
  if (c.device) {
    tables.options[kDeviceRow].text_value = c.device;
    tables.options[kDeviceRow].given = true;
  }
  if (!c.numbers_on) tables.options[kNumbersRow].text_value = "OFF";
  RecordingConsole console;
  if (!c.message.empty()) {
    EXPECT_THROW(DeriveRunSettings(tables, UpperTable(), console), ProgramExit);
    // Ends the test here if no line was written, since the next line reads the first one.
    ASSERT_EQ(console.errors.size(), 1u);
    EXPECT_EQ(console.errors[0], c.message);
    return;
  }
  RunSettings run = DeriveRunSettings(tables, UpperTable(), console);
  EXPECT_EQ(run.line_width, c.line_width);
  EXPECT_EQ(run.left_margin, c.left_margin);
  EXPECT_EQ(run.page_length, c.page_length);
  EXPECT_TRUE(console.errors.empty());
}

const std::string kPageRange = " (1 to 32767 lines a page)";
// The least width is twice the margin plus 5 columns for the line number and 8 for text: 2 * 12 +
// 5 + 8 = 37.
const std::string kWidthRange = " (37 to 32767 columns with /SPACING:12 and line numbers)";
// The widest margin is half of what the width leaves after number field and text, rounded down:
// (128 - 5 - 8) / 2 = 57.
const std::string kMarginRange = " (0 to 57 columns with /WIDTH:128 and line numbers)";

// The message strings above must be defined first, because these entries are built from them in
// order of definition. Numbers such as 65602 and 65540 have low 16 bits of 66 and 4, which would
// pass if they were cut. Spacing 300 at width 1000 has room for 493, so EPSON's limit of 255 is
// the one named. Width 40 needs 2 * 14 + 5 + 8 = 41. Spacing 20000 exceeds the 16377 that even the
// largest width allows, so the margin is blamed and not the width.
const RangeCase kRangeCases[] = {
    {"page_0", {{kPageRow, 0}}, nullptr, true, "Illegal numeric option: /PAGE:0" + kPageRange},
    {"page_negative",
     {{kPageRow, -1}},
     nullptr,
     true,
     "Illegal numeric option: /PAGE:-1" + kPageRange},
    {"page_32768",
     {{kPageRow, 32768}},
     nullptr,
     true,
     "Illegal numeric option: /PAGE:32768" + kPageRange},
    {"page_65535",
     {{kPageRow, 65535}},
     nullptr,
     true,
     "Illegal numeric option: /PAGE:65535" + kPageRange},
    {"page_past_16_bits",
     {{kPageRow, 65536 + 66}},
     nullptr,
     true,
     "Illegal numeric option: /PAGE:65602" + kPageRange},
    {"page_1", {{kPageRow, 1}}, nullptr, true, "", 116, 12, 1},
    {"page_32767", {{kPageRow, 32767}}, nullptr, true, "", 116, 12, 32767},
    {"width_70000",
     {{kWidthRow, 70000}},
     nullptr,
     true,
     "Illegal numeric option: /WIDTH:70000" + kWidthRange},
    {"width_32768",
     {{kWidthRow, 32768}},
     nullptr,
     true,
     "Illegal numeric option: /WIDTH:32768" + kWidthRange},
    {"width_20_beside_the_margin",
     {{kWidthRow, 20}},
     nullptr,
     true,
     "Illegal numeric option: /WIDTH:20" + kWidthRange},
    {"width_without_numbers",
     {{kWidthRow, 31}},
     nullptr,
     false,
     "Illegal numeric option: /WIDTH:31 (32 to 32767 columns with /SPACING:12)"},
    {"width_0_without_margin",
     {{kWidthRow, 0}, {kSpacingRow, 0}},
     nullptr,
     false,
     "Illegal numeric option: /WIDTH:0 (8 to 32767 columns with /SPACING:0)"},
    {"width_least_beside_the_margin", {{kWidthRow, 37}}, nullptr, true, "", 25, 12, 60},
    {"width_most", {{kWidthRow, 32767}, {kSpacingRow, 0}}, nullptr, true, "", 32767, 0, 60},
    {"width_10_without_margin_or_numbers",
     {{kWidthRow, 10}, {kSpacingRow, 0}},
     nullptr,
     false,
     "",
     10,
     0,
     60},
    {"spacing_200",
     {{kSpacingRow, 200}},
     nullptr,
     true,
     "Illegal numeric option: /SPACING:200" + kMarginRange},
    {"spacing_negative",
     {{kSpacingRow, -3}},
     nullptr,
     true,
     "Illegal numeric option: /SPACING:-3" + kMarginRange},
    {"spacing_most_for_the_width", {{kSpacingRow, 57}}, nullptr, true, "", 71, 57, 60},
    {"spacing_past_one_byte_of_epson",
     {{kWidthRow, 1000}, {kSpacingRow, 300}},
     nullptr,
     true,
     "Illegal numeric option: /SPACING:300 (0 to 255 columns for the printer EPSON)"},
    {"spacing_past_one_byte_of_hplaser",
     {{kWidthRow, 1000}, {kSpacingRow, 300}},
     "HPLASER",
     true,
     "",
     700,
     300,
     60},
    {"a_given_width_is_named_before_the_margin",
     {{kWidthRow, 40}, {kSpacingRow, 14}},
     nullptr,
     true,
     "Illegal numeric option: /WIDTH:40 (41 to 32767 columns with /SPACING:14 and line numbers)"},
    {"spacing_beyond_every_width",
     {{kWidthRow, 100}, {kSpacingRow, 20000}},
     "NUL",
     true,
     "Illegal numeric option: /SPACING:20000 (0 to 43 columns with /WIDTH:100 and line numbers)"},
    {"version_past_16_bits", {{kVersionRow, 65540}}, nullptr, true, "Unknown Pascal version: "},
};

INSTANTIATE_TEST_SUITE_P(Cases, RangeTest, testing::ValuesIn(kRangeCases),
                         [](const testing::TestParamInfo<RangeCase>& param_info) {
                           return std::string(param_info.param.label);
                         });

TEST(RunSettingsTest, TheMessageShowsTheValueAsTyped) {
  // The margin as typed; the width, built in, as its number.
  SettingsTables tables = DefaultSettingsTables();
  // The number 66 is $42 in decimal and lies past the limit of 57, so the margin is refused while
  // the message quotes the text.
  tables.options[kSpacingRow].num_value = 66;
  tables.options[kSpacingRow].text_value = "$42";
  tables.options[kSpacingRow].given = true;
  RecordingConsole console;
  EXPECT_THROW(DeriveRunSettings(tables, UpperTable(), console), ProgramExit);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_EQ(console.errors[0], "Illegal numeric option: /SPACING:$42" + kMarginRange);
}

// The name is upper-cased before it is compared, yet the refusal quotes it as typed. Without the
// given flag the code page stays at kByDialect.
TEST(RunSettingsTest, TheEncodingIsNamedInAnyCaseOrLeftToTheDialect) {
  const std::vector<std::pair<std::string, CodePage>> cases = {
      {"cp1252", CodePage::kCp1252}, {"CP437", CodePage::kCp437}, {"Cp1252", CodePage::kCp1252}};
  for (const auto& [name, code_page] : cases) {
    SettingsTables tables = DefaultSettingsTables();
    tables.options[kEncodingRow].text_value = name;
    tables.options[kEncodingRow].given = true;
    RecordingConsole console;
    EXPECT_EQ(DeriveRunSettings(tables, UpperTable(), console).code_page, code_page) << name;
  }
  RecordingConsole console;
  EXPECT_EQ(DeriveRunSettings(DefaultSettingsTables(), UpperTable(), console).code_page,
            CodePage::kByDialect);
  SettingsTables tables = DefaultSettingsTables();
  tables.options[kEncodingRow].text_value = "latin1";
  tables.options[kEncodingRow].given = true;
  EXPECT_THROW(DeriveRunSettings(tables, UpperTable(), console), ProgramExit);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_EQ(console.errors[0], "Unknown encoding: latin1 (CP437 or CP1252)");
}

TEST(RunSettingsTest, DeviceIsMatchedWithoutRegardToCase) {
  // The indexes are positions in the printer table, so reordering that table changes what is
  // expected here.
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"hplaser", 1}, {"NUL", 2}, {"Epson", 0}, {"html", 3}};
  for (const auto& [device, index] : cases) {
    SettingsTables tables = DefaultSettingsTables();
    tables.options[kDeviceRow].text_value = device;
    tables.options[kDeviceRow].given = true;
    RecordingConsole console;
    RunSettings run = DeriveRunSettings(tables, UpperTable(), console);
    EXPECT_EQ(run.printer_index, index) << device;
    // Only the HTML device writes a document instead of print text.
    EXPECT_EQ(run.html, index == 3) << device;
  }
}

TEST(RunSettingsTest, UnknownDeviceAndDialectStop) {
  const std::vector<std::pair<std::function<void(SettingsTables&)>, std::string>> cases = {
      {[](SettingsTables& t) {
         // A name that merely begins like HPLASER is not accepted as a short form.
         t.options[kDeviceRow].text_value = "hp";
         t.options[kDeviceRow].given = true;
       },
       "Unknown device: hp"},
      {[](SettingsTables& t) { t.options[kVersionRow].num_value = 0; }, "Unknown Pascal version: "},
      {[](SettingsTables& t) { t.options[kVersionRow].num_value = 6; }, "Unknown Pascal version: "},
  };
  // Each change is applied to fresh default tables, so one bad row alone causes the stop. The
  // dialect cases set no given flag, because the dialect number is checked whether or not it was
  // typed.
  for (const auto& [change, message] : cases) {
    SettingsTables tables = DefaultSettingsTables();
    change(tables);
    RecordingConsole console;
    EXPECT_THROW(DeriveRunSettings(tables, UpperTable(), console), ProgramExit);
    ASSERT_EQ(console.errors.size(), 1u);
    EXPECT_EQ(console.errors[0], message);
  }
}

}  // namespace
}  // namespace quillmark
