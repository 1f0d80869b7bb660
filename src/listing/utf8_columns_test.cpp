#include "listing/utf8_columns.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace quillmark {
namespace {

TEST(Utf8ColumnsTest, AsciiIsTestedInBlocksAndTheRest) {
  // Every length up to three blocks, with one high byte at every place.
  for (size_t length = 0; length <= 48; ++length) {
    EXPECT_TRUE(IsAscii(std::string(length, 'a'))) << length;
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\xC3';
      EXPECT_FALSE(IsAscii(text)) << length << " " << at;
    }
  }
}

TEST(Utf8ColumnsTest, DecodesAndMeasuresCharacters) {
  struct Case {
    const char* bytes;
    char32_t code;
    int columns;
  } cases[] = {
      {"a", U'a', 1},
      {"\xC3\xBC", U'\u00FC', 1},      // ü
      {"\xCC\x81", U'\u0301', 0},      // combining acute accent
      {"\xE2\x80\x8B", U'\u200B', 0},  // zero width space
      {"\xE6\xBC\xA2", U'\u6F22', 2},  // a CJK ideograph
      {"\xE3\x82\xA2", U'\u30A2', 2},  // katakana
      {"\xE3\x82\x99", U'\u3099', 0},  // a combining mark among the wide kana
      {"\xE3\x80\xBF", U'\u303F', 1},  // a narrow sign among the wide ones
      {"\xED\x95\x9C", U'\uD55C', 2},  // a Hangul syllable
      {"\xEF\xBC\xA1", U'\uFF21', 2},  // fullwidth A
      {"\xF0\x9F\x98\x80", U'\U0001F600', 2},
      {"\xF0\xA0\x80\x80", U'\U00020000', 2},
      {"\xF3\xA0\x84\x80", U'\U000E0100', 0},  // a variation selector
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    const Utf8Character character = DecodeUtf8(bytes, 0);
    ASSERT_EQ(character.bytes, bytes.size()) << bytes;
    EXPECT_EQ(Utf8Length(static_cast<unsigned char>(bytes[0])), bytes.size()) << bytes;
    EXPECT_EQ(character.code, c.code) << bytes;
    EXPECT_EQ(DisplayColumns(c.code), c.columns) << bytes;
  }
}

}  // namespace
}  // namespace quillmark
