/*
 * Checks decimal writing against known texts and std::to_string: signed values through
 * FormatDecimal, unsigned ones of both widths through DecimalDigitsBefore.
 */
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quillmark {
namespace {

TEST(FormatDecimalTest, WritesEveryRangeOfValue) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {32767, "32767"},
      {-32768, "-32768"},
      {1000000, "1000000"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    char out[24];
    int length = FormatDecimal(c.value, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.text);
  }
}

TEST(DecimalDigitsTest, EndWhereTheyAreAskedToAtEveryNumberOfDigits) {
  // Holds 10 to the power digits - 1, and stops growing at 10^19 because 10^20 does not fit in 64
  // bits.
  uint64_t power = 1;
  for (int digits = 1; digits <= 20; ++digits) {
    // The least and the most number of `digits` digits.
    const uint64_t least = digits == 1 ? 0 : power;
    // For three digits the range is 100 to 999; for twenty, power * 10 would wrap, so the type's
    // own maximum ends it.
    const uint64_t most = digits == 20 ? std::numeric_limits<uint64_t>::max() : power * 10 - 1;
    for (uint64_t value : {least, least + 1, most - 1, most}) {
      char room[24];
      char* begin = DecimalDigitsBefore(room + sizeof room, value);
      EXPECT_EQ(std::string(begin, room + sizeof room), std::to_string(value));
      // Values that fit in 32 bits also go through the 32-bit instantiation, which must give the
      // same digits.
      if (value <= std::numeric_limits<uint32_t>::max()) {
        begin = DecimalDigitsBefore(room + sizeof room, static_cast<uint32_t>(value));
        EXPECT_EQ(std::string(begin, room + sizeof room), std::to_string(value));
      }
    }
    if (digits < 20) power *= 10;
  }
}

}  // namespace
}  // namespace quillmark
