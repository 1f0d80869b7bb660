#include "listing/line_number_field.h"

#include <cstring>

namespace quillmark {

LineNumberField::LineNumberField() { std::memset(text_, ' ', sizeof text_); }

void LineNumberField::Set(int64_t number) {
  std::memset(text_, ' ', kEnd);
  int at = kEnd;
  uint64_t rest = static_cast<uint64_t>(number);
  do {
    text_[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0 && at > 0);
  start_ = at < kEnd - kWidth ? at : kEnd - kWidth;
}

}  // namespace quillmark
