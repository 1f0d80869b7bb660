#include "base/decimal.h"

namespace quillmark {

int FormatDecimal(int64_t value, char* out) {
  // The digits at the end of a scratch field, then moved to the front.
  char digits[24];
  char* const end = digits + sizeof digits;
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const char* begin = DecimalDigitsBefore(end, magnitude);
  int length = 0;
  if (value < 0) out[length++] = '-';
  const auto count = static_cast<int>(end - begin);
  std::memcpy(out + length, begin, static_cast<size_t>(count));
  return length + count;
}

}  // namespace quillmark
