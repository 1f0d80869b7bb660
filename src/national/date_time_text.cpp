/*
 * Builds the header's date and time from a moment and the country's conventions. The date order
 * picks a table row whose three fields are written in turn, then the time follows with its own
 * separator and, on the 12-hour clock, a suffix.
 */
#include "national/date_time_text.h"

#include "base/decimal.h"

namespace quillmark {
namespace {

// The values serve as labels; the order comes from the table below.
enum DateField { kDay = 1, kMonth = 2, kYear = 3 };

// The row is CountryInfo::date_format, the column the place in the text.
constexpr DateField kDateOrderTable[3][3] = {
    {kMonth, kDay, kYear},
    {kDay, kMonth, kYear},
    {kYear, kMonth, kDay},
};

// The value must not be negative, as it becomes an offset: 7 reads the two characters at 14, and
// 2024 is cut to 24.
void AppendTwoDigits(std::string& text, int value) {
  text.append(kDigitPairs + 2 * (value % 100), 2);
}

}  // namespace

std::string FormatDateTime(const DateTimeRecord& moment, const CountryInfo& country) {
  // An unknown order falls back to month-day-year, which keeps the table index in range.
  int order = country.date_format >= 0 && country.date_format <= 2 ? country.date_format : 0;
  std::string text;
  text.reserve(20);
  for (int position = 0; position < 3; ++position) {
    switch (kDateOrderTable[order][position]) {
      case kDay:
        AppendTwoDigits(text, moment.day);
        break;
      case kMonth:
        AppendTwoDigits(text, moment.month);
        break;
      case kYear:
        AppendTwoDigits(text, moment.year % 100);
        break;
    }
    text += position < 2 ? country.date_separator : ' ';
  }
  bool twelve_hour = country.time_format == 0;
  int hour = moment.hour;
  // Hours 0 and 12 both show as 12, and 13 shows as 01; the suffix therefore tests the unreduced
  // hour.
  if (twelve_hour) {
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  AppendTwoDigits(text, hour);
  text += country.time_separator;
  AppendTwoDigits(text, moment.minute);
  text += country.time_separator;
  AppendTwoDigits(text, moment.second);
  if (twelve_hour) text += moment.hour < 12 ? " AM" : " PM";
  return text;
}

}  // namespace quillmark
