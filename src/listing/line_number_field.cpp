/*
 * Writes the digits afresh whenever For cannot count up from the previous number.
 */
#include "listing/line_number_field.h"

#include <cstring>

#include "base/decimal.h"

namespace quillmark {

LineNumberField::LineNumberField() { std::memset(text_, ' ', sizeof text_); }

void LineNumberField::Set(int64_t number) {
  std::memset(text_, ' ', kEnd);
  const auto at =
      static_cast<int>(DecimalDigitsBefore(text_ + kEnd, static_cast<uint64_t>(number)) - text_);
  // 7 starts at column 16 after padding, 12345 at 15.
  start_ = at < kEnd - kWidth ? at : kEnd - kWidth;
}

}  // namespace quillmark
