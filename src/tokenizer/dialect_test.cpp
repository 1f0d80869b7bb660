/*
 * Checks which dialect numbers are known, that dialects 1 to 4 keep the classic rules while
 * dialect 5 has the modern ones, and that the dialects' bits can share one set without clashing.
 */
#include "tokenizer/dialect.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(DialectTest, OnlyTheFiveDialectsAreKnown) {
  EXPECT_FALSE(Dialect::Known(0));
  EXPECT_FALSE(Dialect::Known(6));
  EXPECT_FALSE(Dialect::Known(-1));
  for (int number = 1; number <= 5; ++number) {
    EXPECT_TRUE(Dialect::Known(number)) << number;
    EXPECT_EQ(Dialect(number).Number(), number);
  }
}

TEST(DialectTest, OnlyTodaysPascalReadsAsFreePascalDoes) {
  for (int number = 1; number <= 4; ++number) {
    SCOPED_TRACE(number);
    const Dialect older(number);
    EXPECT_EQ(older.Rules(), TokenRules::kClassic);
    EXPECT_FALSE(older.Modern());
    EXPECT_FALSE(older.FreePascalIncludeNames());
  }
  const Dialect today = Dialect::ObjectPascal();
  EXPECT_EQ(today.Number(), 5);
  EXPECT_EQ(today.Rules(), TokenRules::kObjectPascal);
  EXPECT_TRUE(today.Modern());
  EXPECT_TRUE(today.FreePascalIncludeNames());
}

TEST(DialectTest, EachDialectHasABitOfItsOwn) {
  unsigned seen = 0;
  for (int number = Dialect::kFirst; number <= Dialect::kLast; ++number) {
    const unsigned bit = Dialect(number).Bit();
    // A power of two has no bit in common with the number below it: dialect 5 gives 16, and 16 &
    // 15 is 0, while 6 & 5 would leave 4.
    EXPECT_EQ(bit & (bit - 1), 0u) << number;
    EXPECT_EQ(seen & bit, 0u) << number;
    seen |= bit;
  }
}

}  // namespace
}  // namespace quillmark
