/*
 * Checks the whole text that FormatDateTime builds, case by case, and its width for both clocks.
 */
#include "national/date_time_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillmark {
namespace {

struct TextCase {
  const char* label;
  DateTimeRecord moment;
  CountryInfo country;
  const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

// Month, day, hour, minute and second are one digit each and all different, so a missing zero or a
// swapped field shows.
constexpr DateTimeRecord kMarch5th{1980, 3, 5, 9, 7, 2};
// The values are date order, date separator, time separator and clock, where clock 0 means 12
// hours.
constexpr CountryInfo kDayMonthDots{1, '.', ':', 1};
constexpr CountryInfo kMonthDaySlash12{0, '/', ':', 0};

class FormatDateTimeTest : public testing::TestWithParam<TextCase> {};

TEST_P(FormatDateTimeTest, GivesTheFixedLayout) {
  const TextCase& c = GetParam();
  std::string text = FormatDateTime(c.moment, c.country);
  EXPECT_EQ(text, c.expected);
  // Eight characters of date, a blank and eight of time make 17; " AM" or " PM" adds 3.
  EXPECT_EQ(text.size(), c.country.time_format == 0 ? 20u : 17u);
}

// The 12-hour cases at 0, 11, 12, 13 and 23 lie around the two points where the clock changes its
// half. Years 2000 and 2100 both print as 00.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDateTimeTest,
    testing::Values(
        TextCase{"DayMonthYear", kMarch5th, kDayMonthDots, "05.03.80 09:07:02"},
        TextCase{"MonthDayYear", kMarch5th, {0, '.', ':', 1}, "03.05.80 09:07:02"},
        TextCase{"YearMonthDay", kMarch5th, {2, '.', ':', 1}, "80.03.05 09:07:02"},
        TextCase{"Midnight12", {1999, 12, 31, 0, 0, 0}, kMonthDaySlash12, "12/31/99 12:00:00 AM"},
        TextCase{"Noon12", {1999, 12, 31, 12, 30, 59}, kMonthDaySlash12, "12/31/99 12:30:59 PM"},
        TextCase{"Afternoon12", {1999, 12, 31, 13, 5, 0}, kMonthDaySlash12, "12/31/99 01:05:00 PM"},
        TextCase{"Morning12", {1999, 12, 31, 11, 59, 58}, kMonthDaySlash12, "12/31/99 11:59:58 AM"},
        TextCase{"Evening12", {1999, 12, 31, 23, 1, 1}, kMonthDaySlash12, "12/31/99 11:01:01 PM"},
        TextCase{"Midnight24", {2000, 1, 2, 0, 4, 5}, kDayMonthDots, "02.01.00 00:04:05"},
        TextCase{"CenturyYear", {2100, 10, 20, 23, 59, 59}, kDayMonthDots, "20.10.00 23:59:59"},
        TextCase{"YearEndingIn7", {2007, 7, 7, 7, 7, 7}, kDayMonthDots, "07.07.07 07:07:07"},
        TextCase{"BlankSeparators", kMarch5th, {1, ' ', ' ', 1}, "05 03 80 09 07 02"},
        TextCase{"OtherSeparators", kMarch5th, {2, '-', '.', 1}, "80-03-05 09.07.02"}),
    [](const testing::TestParamInfo<TextCase>& param_info) {
      // GoogleTest needs these names to be unique and made of letters, digits or underscores.
      return std::string(param_info.param.label);
    });

}  // namespace
}  // namespace quillmark
