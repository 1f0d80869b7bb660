#pragma once

#include <cstdint>

namespace quillmark {

/// A moment as the listing shows it: a file's modification time or the printing time.
struct DateTimeRecord {
  uint16_t year = 1980;
  uint16_t month = 1;
  uint16_t day = 1;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
};

}  // namespace quillmark
