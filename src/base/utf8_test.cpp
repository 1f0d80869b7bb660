/*
 * Checks the UTF-8 functions with bytes written out by hand. Well-formed characters must decode,
 * measure and encode back to the same bytes, malformed ones must decode to no bytes, and
 * IsValidUtf8 must agree on whole texts.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// The cases sit on the borders between lengths, such as U+07FF and U+0800, and on both sides of
// the surrogates, U+D7FF and U+E000.
TEST(Utf8Test, DecodesEachWellFormedCharacter) {
  struct Case {
    std::string bytes;
    char32_t code;
  } cases[] = {
      {"a", U'a'},
      {"\x7F", U'\x7F'},
      {"\xC2\x80", U'\u0080'},
      {"\xC3\xBC", U'\u00FC'},
      {"\xDF\xBF", U'\u07FF'},
      {"\xE0\xA0\x80", U'\u0800'},
      {"\xE6\xBC\xA2", U'\u6F22'},
      {"\xED\x9F\xBF", U'\uD7FF'},
      {"\xEE\x80\x80", U'\uE000'},
      {"\xEF\xBF\xBF", U'\uFFFF'},
      {"\xF0\x90\x80\x80", U'\U00010000'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
  };
  for (const Case& c : cases) {
    // What follows the character is not read.
    const Utf8Character character = DecodeUtf8(c.bytes + "\xBF", 0);
    EXPECT_EQ(character.bytes, c.bytes.size()) << c.bytes;
    EXPECT_EQ(character.code, c.code) << c.bytes;
    EXPECT_EQ(Utf8Length(static_cast<unsigned char>(c.bytes[0])), c.bytes.size()) << c.bytes;
    char encoded[4];
    // EncodeUtf8 fills the buffer while the arguments are evaluated, so the bytes are there before
    // the string constructor reads them.
    EXPECT_EQ(std::string(encoded, EncodeUtf8(c.code, encoded)), c.bytes);
  }
}

TEST(Utf8Test, BeginsNoCharacterWithBytesThatAreNone) {
  for (std::string bytes : {
           "\x80",              // a continuation byte alone
           "\xBF",              //
           "\xC0\xAF",          // overlong forms
           "\xC1\xBF",          //
           "\xE0\x9F\xBF",      //
           "\xF0\x8F\xBF\xBF",  //
           "\xED\xA0\x80",      // a surrogate
           "\xED\xBF\xBF",      //
           "\xF4\x90\x80\x80",  // past U+10FFFF
           "\xF5\x80\x80\x80",  //
           "\xFF",              //
           "\xE6\x41\xA2",      // a sequence broken by ASCII
           "\xC3\xC3\xBC",      // or by another lead
       }) {
    // The byte count tells failure; the code cannot, since 0 is also the code of U+0000.
    EXPECT_EQ(DecodeUtf8(bytes, 0).bytes, 0u) << testing::PrintToString(bytes);
  }
  // A sequence cut short by the end of what is given.
  const std::string wide = "\xE6\xBC\xA2";
  const auto* at = reinterpret_cast<const unsigned char*>(wide.data());
  // The third byte is in memory but outside the given size, so it must not be used.
  EXPECT_EQ(DecodeUtf8(at, 2).bytes, 0u);
  EXPECT_EQ(DecodeUtf8(at, 3).bytes, 3u);
}

TEST(Utf8Test, TellsWellFormedUtf8) {
  for (const char* text : {"", "plain", "\xC3\xBC", "\xE6\xBC\xA2\xE5\xAD\x97", "\xF0\x9F\x98\x80",
                           "\xF4\x8F\xBF\xBF", "e\xCC\x81", "\xEF\xBB\xBF"}) {
    // Validity is judged per character: a combining accent after "e" and a byte order mark both
    // pass.
    EXPECT_TRUE(IsValidUtf8(text)) << text;
  }
  // In "a\xBC" the fault comes after an ASCII byte, so the walk must go on past the first
  // character.
  for (const char* text : {"\x80", "a\xBC", "\xE6\xBC", "\xC3", "\xC0\xAF", "\xC1\xBF",
                           "\xE0\x80\xAF", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                           "\xF5\x80\x80\x80", "\xFF", "\xE6\x41\xA2"}) {
    EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(std::string(text));
  }
}

}  // namespace
}  // namespace quillmark
