#pragma once

#include <string>

#include "base/date_time_record.h"
#include "national/country_info.h"

namespace quillmark {

/// The fixed-width date and time text of the headers: 17 characters, 20 with the 12-hour clock.
std::string FormatDateTime(const DateTimeRecord& moment, const CountryInfo& country);

}  // namespace quillmark
