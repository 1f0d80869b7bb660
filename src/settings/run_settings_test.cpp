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

struct WidthCase {
  const char* label;
  bool compress_on;
  int width;  // 0: WIDTH not given
  int spacing;
  int expected_width;
  int expected_margin;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.label; }

class WidthRuleTest : public testing::TestWithParam<WidthCase> {};

TEST_P(WidthRuleTest, DerivesWidthAndMargin) {
  const WidthCase& c = GetParam();
  SettingsTables tables = DefaultSettingsTables();
  tables.options[kCompressRow].text_value = c.compress_on ? "ON" : "OFF";
  tables.options[kSpacingRow].num_value = c.spacing;
  if (c.width != 0) {
    tables.options[kWidthRow].num_value = c.width;
    tables.options[kWidthRow].given = true;
  }
  RecordingConsole console;
  RunSettings run = DeriveRunSettings(tables, UpperTable(), console);
  EXPECT_EQ(run.line_width, c.expected_width);
  EXPECT_EQ(run.left_margin, c.expected_margin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidthRuleTest,
    testing::Values(WidthCase{"defaults", true, 0, 12, 116, 12},
                    WidthCase{"compress_off_without_width", false, 0, 12, 74, 6},
                    WidthCase{"compress_off_ignores_spacing", false, 0, 30, 74, 6},
                    WidthCase{"width_100_spacing_0", true, 100, 0, 100, 0},
                    WidthCase{"negative_spacing_keeps_width", true, 0, -3, 128, -3},
                    WidthCase{"compress_off_with_width", false, 90, 10, 80, 10}),
    [](const testing::TestParamInfo<WidthCase>& param_info) {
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

TEST(RunSettingsTest, NumbersTakeTheirLow16Bits) {
  SettingsTables tables = DefaultSettingsTables();
  tables.options[kPageRow].num_value = 65536 + 66;
  RecordingConsole console;
  EXPECT_EQ(DeriveRunSettings(tables, UpperTable(), console).page_length, 66);
}

TEST(RunSettingsTest, DeviceIsMatchedWithoutRegardToCase) {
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
         t.options[kDeviceRow].text_value = "hp";
         t.options[kDeviceRow].given = true;
       },
       "Unknown device: hp"},
      {[](SettingsTables& t) { t.options[kVersionRow].num_value = 0; }, "Unknown Pascal version: "},
      {[](SettingsTables& t) { t.options[kVersionRow].num_value = 6; }, "Unknown Pascal version: "},
  };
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
