#pragma once

#include <cstdint>

#include "base/date_time_record.h"

namespace quillmark {

/// The system clock in local time, and a steady count of time for pacing what the console
/// shows.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTimeRecord Now() = 0;
  /// Milliseconds since some moment before the run; never going back.
  virtual int64_t SteadyMilliseconds() = 0;
};

}  // namespace quillmark
