#include "listing/line_number_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark {
namespace {

/// The field as a divide-by-ten formatting gives it.
std::string Expected(int64_t number) {
  std::string digits = std::to_string(number);
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits + " ";
}

// Counted up or set afresh, the field is the number right-aligned in four columns and a
// blank: across each carry to a new digit, after a jump either way, and at the widest.
TEST(LineNumberFieldTest, MatchesTheNumberFormattedAfresh) {
  struct Run {
    int64_t first;
    int64_t count;
  } runs[] = {
      {1, 1200},        {9990, 20}, {99990, 20}, {5, 3},
      {999999990, 20},  {42, 2},    {1, 2},      {9223372036854775800, 7},
      {99999999999, 3}, {7, 1},
  };
  LineNumberField field;
  for (const Run& run : runs) {
    for (int64_t number = run.first; number < run.first + run.count; ++number) {
      ASSERT_EQ(std::string(field.For(number)), Expected(number)) << number;
    }
  }
}

}  // namespace
}  // namespace quillmark
