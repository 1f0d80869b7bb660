#include "base/visible_text.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(VisibleTextTest, ShowsControlCharactersAndKeepsTheRest) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {"PART.INC", "PART.INC"},
      // Clearing the screen and setting the window's title.
      {"\x1b[2J\x1b]0;PWNED\x07.INC", "^[[2J^[]0;PWNED^G.INC"},
      {std::string_view("a\0b\tc\x7f", 6), "a^@b^Ic^?"},
      {"\r\n", "^M^J"},
      // UTF-8 letters stay; a C1 control in UTF-8 (CSI, U+009B) does not.
      {"caf\xc3\xa9 \xc2\x9b"
       "2J \xc2\xa0",
       "caf\xc3\xa9 \\u009b2J \xc2\xa0"},
      // A byte that is not UTF-8 passes: it is no control in either encoding.
      {"\x9b\xc2", "\x9b\xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace quillmark
