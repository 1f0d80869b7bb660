/*
 * Checks the decoder's three answers against a small hand-made key table, so the result does not
 * hang on any terminal's description.
 */
#include "platform/posix_terminal.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(KeyDecoderTest, TellsKeysPrefixesAndStrangers) {
  KeyDecoder decoder({{"\x1b[5~", 73}, {"\x1bOB", 80}, {"", 99}, {"\x1bOB", 1}});
  struct Case {
    const char* bytes;
    KeyDecoder::Match match;
    int code;
  };
  const Case cases[] = {
      {"\x1b[5~", KeyDecoder::Match::kKey, 73},
      {"\x1bOB", KeyDecoder::Match::kKey, 80},  // the earlier entry wins
      {"\x1b", KeyDecoder::Match::kPrefix, -1},
      {"\x1b[5", KeyDecoder::Match::kPrefix, -1},
      {"\x1b[6~", KeyDecoder::Match::kNone, -1},
      {"N", KeyDecoder::Match::kNone, -1},
      {"", KeyDecoder::Match::kPrefix, -1},  // nothing read yet; the empty entry was dropped
  };
  for (const Case& c : cases) {
    // Starts at a value no entry has, so the second check shows that Find leaves the code alone on
    // a prefix or a stranger.
    int code = -1;
    EXPECT_EQ(decoder.Find(c.bytes, code), c.match) << testing::PrintToString(c.bytes);
    EXPECT_EQ(code, c.code) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace quillmark
