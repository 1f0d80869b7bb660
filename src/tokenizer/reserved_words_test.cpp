#include "tokenizer/reserved_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace quillmark {
namespace {

TEST(ReservedWordsTest, EachDialectHasItsWords) {
  struct DialectCase {
    int dialect;
    size_t count;
  };
  for (const DialectCase& c :
       {DialectCase{1, 44}, DialectCase{2, 53}, DialectCase{3, 44}, DialectCase{4, 48}}) {
    SCOPED_TRACE(c.dialect);
    std::vector<std::string_view> words = ReservedWords(c.dialect);
    ASSERT_EQ(words.size(), c.count);
    std::set<std::string_view> distinct(words.begin(), words.end());
    EXPECT_EQ(distinct.size(), words.size()) << "a word stands twice";
    for (std::string_view word : words) {
      EXPECT_FALSE(word.empty());
      EXPECT_LE(word.size(), 14u) << word;
      EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char ch) {
        return ch >= 'A' && ch <= 'Z';
      })) << word;
    }
  }
}

TEST(ReservedWordsTest, DialectsDifferInTheirWords) {
  auto has = [](int dialect, std::string_view word) {
    std::vector<std::string_view> words = ReservedWords(dialect);
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  EXPECT_TRUE(has(4, "UNIT") && has(4, "USES") && has(4, "IMPLEMENTATION"));
  EXPECT_FALSE(has(1, "UNIT") || has(1, "USES") || has(3, "UNIT"));
  EXPECT_TRUE(has(1, "EXOR") && has(2, "CONTINUELOOP") && has(3, "OVERLAY"));
  EXPECT_FALSE(has(4, "OVERLAY") || has(2, "FILE") || has(2, "NIL"));
  for (int dialect = kFirstDialect; dialect <= kLastDialect; ++dialect) {
    EXPECT_TRUE(has(dialect, "BEGIN") && has(dialect, "WITH")) << dialect;
  }
}

TEST(ReservedWordsTest, AnUnknownDialectHasNoWords) {
  EXPECT_TRUE(ReservedWords(kFirstDialect - 1).empty());
  EXPECT_TRUE(ReservedWords(kLastDialect + 1).empty());
}

}  // namespace
}  // namespace quillmark
