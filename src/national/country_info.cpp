#include "national/country_info.h"

#include <string>

namespace quillmark {
namespace {

// Spells out the composite conversions that locales use for whole dates and times.
std::string ExpandComposites(std::string_view format) {
  std::string result;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      result += format[i];
      continue;
    }
    size_t next = i + 1;
    // Skip the E and O modifiers and glibc's flags: %Ey, %Od, %-d, %_H ...
    while (next < format.size() &&
           (format[next] == 'E' || format[next] == 'O' || format[next] == '-' ||
            format[next] == '_' || format[next] == '0' || format[next] == '^')) {
      ++next;
    }
    if (next == format.size()) break;
    char conversion = format[next];
    i = next;
    switch (conversion) {
      case 'D':
        result += "%m/%d/%y";
        break;
      case 'F':
        result += "%Y-%m-%d";
        break;
      case 'T':
        result += "%H:%M:%S";
        break;
      case 'R':
        result += "%H:%M";
        break;
      case 'r':
        result += "%I:%M:%S %p";
        break;
      default:
        result += '%';
        result += conversion;
        break;
    }
  }
  return result;
}

/// A separator byte that a header can show as it is: one ASCII character. The first byte
/// of a multi-byte character is not, alone ("%Y年%m月%d日").
bool IsPlainSeparator(char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

CountryInfo CountryFromFormats(std::string_view date_format, std::string_view time_format) {
  CountryInfo info;

  std::string date = ExpandComposites(date_format);
  int day_at = -1, month_at = -1, year_at = -1;
  for (size_t i = 0; i + 1 < date.size(); ++i) {
    if (date[i] != '%') continue;
    char conversion = date[i + 1];
    int at = static_cast<int>(i);
    if (conversion == 'd' || conversion == 'e') day_at = at;
    if (conversion == 'm' || conversion == 'b' || conversion == 'B' || conversion == 'h') {
      month_at = at;
    }
    if (conversion == 'y' || conversion == 'Y' || conversion == 'C' || conversion == 'G') {
      if (year_at < 0) year_at = at;
    }
    ++i;
  }
  if (year_at >= 0 && (day_at < 0 || year_at < day_at) && (month_at < 0 || year_at < month_at)) {
    info.date_format = 2;
  } else if (day_at >= 0 && month_at >= 0 && day_at < month_at) {
    info.date_format = 1;
  } else {
    info.date_format = 0;
  }
  // The separator is the character that follows the first field; one that is no ASCII
  // character gives way to the usual one of the order.
  size_t first = date.find('%');
  if (first != std::string::npos && first + 2 < date.size() && date[first + 2] != '%') {
    char separator = date[first + 2];
    info.date_separator = IsPlainSeparator(separator) ? separator
                          : info.date_format == 2     ? '-'
                                                      : '/';
  }

  std::string time = ExpandComposites(time_format);
  info.time_format = 1;
  for (size_t i = 0; i + 1 < time.size(); ++i) {
    if (time[i] != '%') continue;
    char conversion = time[i + 1];
    if (conversion == 'I' || conversion == 'l' || conversion == 'p' || conversion == 'P') {
      info.time_format = 0;
    }
    if ((conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l') &&
        i + 2 < time.size() && time[i + 2] != '%') {
      info.time_separator = IsPlainSeparator(time[i + 2]) ? time[i + 2] : ':';
    }
    ++i;
  }
  return info;
}

}  // namespace quillmark
