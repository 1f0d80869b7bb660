#pragma once

#include "base/date_time_record.h"

namespace quillmark {

/// The system clock in local time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTimeRecord Now() = 0;
};

}  // namespace quillmark
