/*
 * Checks how locale format strings become a date order, a clock and separators. Two parameterized
 * suites each vary one of the two formats and hold the other fixed, so that a failure points to
 * one half of the conversion. A last test passes both formats in through LocaleFacts. The expected
 * numbers are the codes of CountryInfo.
 */
#include "national/country_info.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillmark {
namespace {

struct DateCase {
  const char* date_format;
  // 0 is month-day-year, 1 day-month-year, 2 year-month-day.
  int order;
  char separator;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its format
// instead of its raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.date_format << '"'; }

class DateFormatTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateFormatTest, GivesOrderAndSeparator) {
  const DateCase& c = GetParam();
  CountryInfo info = CountryFromFormats(c.date_format, "%H:%M:%S");
  EXPECT_EQ(info.date_format, c.order);
  EXPECT_EQ(info.date_separator, c.separator);
}

// The byte right after the first field decides the separator, so "%Y. %m. %d." gives '.' and the
// blank is ignored. In "%-d.%-m.%Ey" the flags and the E are dropped first, which leaves
// "%d.%m.%y". Where that byte is not ASCII, the year-first order gives '-' and the other two give
// '/'.
INSTANTIATE_TEST_SUITE_P(LocaleDates, DateFormatTest,
                         testing::Values(DateCase{"%m/%d/%y", 0, '/'},     // C, POSIX
                                         DateCase{"%d.%m.%Y", 1, '.'},     // de_DE
                                         DateCase{"%Y-%m-%d", 2, '-'},     // sv_SE
                                         DateCase{"%D", 0, '/'},           // composite m/d/y
                                         DateCase{"%F", 2, '-'},           // composite Y-m-d
                                         DateCase{"%d/%m/%y", 1, '/'},     // en_GB
                                         DateCase{"%m/%d/%Y", 0, '/'},     // en_US
                                         DateCase{"%Y. %m. %d.", 2, '.'},  // hu_HU
                                         DateCase{"%e-%m-%Y", 1, '-'},
                                         DateCase{"%-d.%-m.%Ey", 1, '.'},
                                         // No ASCII separator: the usual one of the order.
                                         DateCase{"%Y年%m月%d日", 2, '-'},    // ja_JP, zh_CN
                                         DateCase{"%Y년 %m월 %d일", 2, '-'},  // ko_KR
                                         DateCase{"%d\u00b7%m\u00b7%Y", 1, '/'},
                                         DateCase{"%m\u2044%d\u2044%y", 0, '/'}));

struct TimeCase {
  const char* time_format;
  int clock;  // 0 the 12-hour clock, 1 the 24-hour clock
  char separator;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << '"' << c.time_format << '"'; }

class TimeFormatTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeFormatTest, GivesClockAndSeparator) {
  const TimeCase& c = GetParam();
  CountryInfo info = CountryFromFormats("%m/%d/%y", c.time_format);
  EXPECT_EQ(info.time_format, c.clock);
  EXPECT_EQ(info.time_separator, c.separator);
}

// The separator is taken after the hour, not after the first field: in "%p %I:%M" the blank behind
// %p is passed over and ':' is found. A non-ASCII byte after the hour gives ':' as well. Any of
// %I, %l, %p and %P selects the 12-hour clock.
INSTANTIATE_TEST_SUITE_P(LocaleTimes, TimeFormatTest,
                         testing::Values(TimeCase{"%H:%M:%S", 1, ':'},     // C
                                         TimeCase{"%I:%M:%S %p", 0, ':'},  // en_US
                                         TimeCase{"%r", 0, ':'},           // composite 12-hour
                                         TimeCase{"%T", 1, ':'},           // composite 24-hour
                                         TimeCase{"%R", 1, ':'},
                                         TimeCase{"%H.%M.%S", 1, '.'},  // fi_FI
                                         TimeCase{"%l:%M:%S %P", 0, ':'},
                                         TimeCase{"%p %I:%M", 0, ':'},
                                         TimeCase{"%H時%M分%S秒", 1, ':'},  // ja_JP
                                         TimeCase{"%p %I시 %M분 %S초", 0, ':'}));

TEST(CountryInfoTest, LocaleFactsGiveTheRunsConventions) {
  LocaleFacts facts;
  facts.date_format = "%d.%m.%Y";
  // %r is spelled out as "%I:%M:%S %p" before it is read, so it gives clock 0 and ':'.
  facts.time_format = "%r";
  CountryInfo info = InitCountryInfo(facts);
  EXPECT_EQ(info.date_format, 1);
  EXPECT_EQ(info.date_separator, '.');
  EXPECT_EQ(info.time_format, 0);
  EXPECT_EQ(info.time_separator, ':');
}

}  // namespace
}  // namespace quillmark
