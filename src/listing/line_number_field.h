#pragma once

#include <cstdint>
#include <string_view>

namespace quillmark {

/// The field of a listed line's number: the number right-aligned in four columns (a longer
/// one takes its width) and a blank. Lines come numbered one after the other, so the digits
/// are counted up in place rather than divided out for each line: a step that touches one
/// digit mostly, where writing the number afresh (DecimalDigitsBefore) divides out them all.
class LineNumberField {
 public:
  LineNumberField();

  /// The field of `number` (at least 1); valid until the next call.
  std::string_view For(int64_t number) {
    if (number != number_ + 1 || !CountUp()) Set(number);
    number_ = number;
    return std::string_view(text_ + start_, kEnd + 1 - start_);
  }

 private:
  static constexpr int kWidth = 4;
  static constexpr int kEnd = 20;  // the blank after the last digit; 19 digits fit before it

  /// Adds one to the digits; false when they would pass the room there is.
  bool CountUp() {
    int at = kEnd - 1;
    while (at >= 0 && text_[at] == '9') text_[at--] = '0';
    if (at < 0) return false;
    text_[at] = text_[at] == ' ' ? '1' : static_cast<char>(text_[at] + 1);
    if (at < start_) start_ = at;
    return true;
  }
  /// Writes the digits of `number` afresh.
  void Set(int64_t number);

  char text_[kEnd + 1];
  int start_ = kEnd - kWidth;  // the field's first column
  int64_t number_ = -1;        // the number the digits show; none at first
};

}  // namespace quillmark
