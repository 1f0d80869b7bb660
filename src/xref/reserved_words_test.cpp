/*
 * Checks the size, ends and spelling of each dialect's table, the words that tell the dialects
 * apart, and the numbers just outside the range.
 */
#include "xref/reserved_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace quillmark {
namespace {

// Adding or removing a word means changing `count`; a new word at either end also changes `first`
// or `last`.
struct DialectCase {
  int dialect;
  size_t count;
  std::string_view first;
  std::string_view last;
};

TEST(ReservedWordsTest, EachDialectHasItsListInStoredOrder) {
  for (const DialectCase& c :
       {DialectCase{1, 44, "LABEL", "WITH"}, DialectCase{2, 53, "LOCK", "WITH"},
        DialectCase{3, 44, "MOD", "XOR"}, DialectCase{4, 48, "LABEL", "XOR"}}) {
    SCOPED_TRACE(c.dialect);
    auto words = ReservedWordTable(c.dialect);
    // Stops the test on a wrong size, since front() and back() below must not run on an empty
    // span.
    ASSERT_EQ(words.size(), c.count);
    EXPECT_EQ(words.front(), c.first);
    EXPECT_EQ(words.back(), c.last);
    std::set<std::string_view> distinct(words.begin(), words.end());
    EXPECT_EQ(distinct.size(), words.size()) << "a word stands twice";
    for (std::string_view word : words) {
      EXPECT_FALSE(word.empty());
      // IMPLEMENTATION in dialect 4 reaches this limit exactly.
      EXPECT_LE(word.size(), 14u) << word;
      // The scanner passes names through its upper-case map before entering them, so the tables
      // are held to capitals too.
      EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char ch) {
        return ch >= 'A' && ch <= 'Z';
      })) << word;
    }
  }
}

TEST(ReservedWordsTest, DialectsDifferInTheirWords) {
  auto has = [](int dialect, std::string_view word) {
    auto words = ReservedWordTable(dialect);
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  EXPECT_TRUE(has(4, "UNIT") && has(4, "USES") && has(4, "IMPLEMENTATION"));
  EXPECT_FALSE(has(1, "UNIT") || has(1, "USES") || has(3, "UNIT"));
  EXPECT_TRUE(has(1, "EXOR") && has(2, "CONTINUELOOP") && has(3, "OVERLAY"));
  EXPECT_FALSE(has(4, "OVERLAY") || has(2, "FILE") || has(2, "NIL"));
}

TEST(ReservedWordsTest, AnUnknownDialectHasNoWords) {
  EXPECT_TRUE(ReservedWordTable(0).empty());
  EXPECT_TRUE(ReservedWordTable(5).empty());
}

}  // namespace
}  // namespace quillmark
