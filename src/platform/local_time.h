#pragma once

#include <time.h>

#include "base/date_time_record.h"

namespace quillmark {

/// A moment of the system clock in local time, to the second.
inline DateTimeRecord LocalDateTime(time_t seconds) {
  struct tm local;
  localtime_r(&seconds, &local);
  return DateTimeRecord{
      static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
      static_cast<uint16_t>(local.tm_mday),        static_cast<uint16_t>(local.tm_hour),
      static_cast<uint16_t>(local.tm_min),         static_cast<uint16_t>(local.tm_sec)};
}

}  // namespace quillmark
