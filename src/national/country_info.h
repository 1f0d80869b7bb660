#pragma once

#include <string_view>

#include "base/locale_facts.h"

namespace quillmark {

/// Date and time conventions of the country the system is set to.
struct CountryInfo {
  int date_format = 0;  ///< 0 month-day-year, 1 day-month-year, 2 year-month-day
  char date_separator = '/';
  char time_separator = ':';
  int time_format = 1;  ///< 0 the 12-hour clock, otherwise the 24-hour clock
};

/// Reads the order, the separators and the clock from the locale's date and time formats.
CountryInfo CountryFromFormats(std::string_view date_format, std::string_view time_format);

/// The country conventions of the run.
inline CountryInfo InitCountryInfo(const LocaleFacts& facts) {
  return CountryFromFormats(facts.date_format, facts.time_format);
}

}  // namespace quillmark
