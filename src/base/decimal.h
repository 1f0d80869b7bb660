#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quillmark {

/// "00" to "99": the digits of a number are written two at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Writes the decimal digits of `value` so that they end just before `end`, two a step; returns
/// where they begin (at most 20 bytes before `end`). A value of 32 bits is divided in 32 bits,
/// which takes fewer steps than in 64.
template <class Unsigned>
inline char* DecimalDigitsBefore(char* end, Unsigned value) {
  static_assert(std::is_unsigned_v<Unsigned>);
  for (; value >= 100; value /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

/// Writes `value` in decimal into `out` (at least 20 bytes); returns the number of characters.
int FormatDecimal(int64_t value, char* out);

}  // namespace quillmark
