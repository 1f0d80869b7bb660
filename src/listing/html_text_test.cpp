#include "listing/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_doubles.h"

namespace quillmark {
namespace {

// Uses a fresh output on each call, so results never mix.
std::string Html(std::string_view text, TextEncoding encoding = TextEncoding::kUtf8) {
  StringOutput output;
  WriteHtmlText(output.file, text, encoding);
  return output.Text();
}

TEST(HtmlTextTest, EscapesMarkupAndShowsControlCodesAsTheirPictures) {
  EXPECT_EQ(Html("if a<b then c:=a&b>0"), "if a&lt;b then c:=a&amp;b&gt;0");
  EXPECT_EQ(Html("'quoted' \"too\""), "'quoted' \"too\"");
  // The explicit length keeps the leading zero byte, which would otherwise end the string.
  EXPECT_EQ(Html(std::string("\0\x01\x1f\x7f", 4)), "\u2400\u2401\u241f\u2421");
  EXPECT_EQ(Html(std::string("\x0c", 1), TextEncoding::kCp437), "\u240c");
}

TEST(HtmlTextTest, Utf8PassesButWhatHtmlForbidsIsReplaced) {
  EXPECT_EQ(Html("Gr\u00fc\u00dfe \u6f22 \U0001F600"), "Gr\u00fc\u00dfe \u6f22 \U0001F600");
  // A C1 control, noncharacters at U+FDD0 and at the end of two planes.
  EXPECT_EQ(Html("a\xC2\x85"
                 "b\xEF\xB7\x90"
                 "c\xEF\xBF\xBE"
                 "d\xF0\x9F\xBF\xBF"),
            "a\uFFFDb\uFFFDc\uFFFDd\uFFFD");
  // Bytes that begin no whole character: their code page 437 characters.
  EXPECT_EQ(Html("a\xFC"
                 "b\xC3"),
            "a\u207Fb\u251C");
  // The bytes decode to 0xD800, which is refused, so each is shown singly in code page 437.
  EXPECT_EQ(Html("\xED\xA0\x80"), "\u03C6\u00E1\u00C7") << "a surrogate is no character";
}

TEST(HtmlTextTest, CharactersThatSteerOrHideTextBecomeVisibleMarks) {
  // "Trojan Source": an override and an isolate would show the comment's end before its text.
  EXPECT_EQ(Html("{ x \u202E } if admin \u2066 begin"),
            "{ x <span class=z title=U+202E></span> } if admin "
            "<span class=z title=U+2066></span> begin");
  for (char32_t code : {0x061C, 0x180E, 0x200B, 0x200D, 0x200F, 0x202A, 0x2060, 0x2069, 0x206F,
                        0xFEFF, 0xFFF9, 0xE0001, 0xE0041, 0xE007F}) {
    EXPECT_TRUE(IsHiddenFormat(code)) << std::hex << static_cast<uint32_t>(code);
  }
  // Letters, marks that combine, a space of its own width and the joiner's neighbours stay.
  for (char32_t code :
       {0x0041, 0x00AD, 0x0301, 0x200A, 0x2010, 0x2065, 0x2070, 0xFEFE, 0xFFFC, 0xE0000, 0xE0080}) {
    EXPECT_FALSE(IsHiddenFormat(code)) << std::hex << static_cast<uint32_t>(code);
  }
  EXPECT_EQ(Html("tot\u200Bal"), "tot<span class=z title=U+200B></span>al");
  EXPECT_EQ(Html("\xF3\xA0\x80\x81"), "<span class=z title=U+E0001></span>");
  // Where no element may stand, the document's title: the character's name in brackets.
  StringOutput title;
  WriteHtmlText(title.file, "a\u202Eb", TextEncoding::kUtf8, false);
  EXPECT_EQ(title.Text(), "a[U+202E]b");
}

TEST(HtmlTextTest, Cp437ShowsEveryHighByteAsItsCharacter) {
  EXPECT_EQ(Html("Gr\x81\xE1"
                 "e \xB3\xC4\xDA \xFF",
                 TextEncoding::kCp437),
            "Gr\u00fc\u00dfe \u2502\u2500\u250C \u00A0");
  EXPECT_EQ(Cp437Character(0x80), "\u00C7");
  // A character of three UTF-8 bytes, the longest the table holds.
  EXPECT_EQ(Cp437Character(0x9E), "\u20A7");
}

TEST(HtmlTextTest, Cp1252ShowsTheCharactersOfWindows) {
  EXPECT_EQ(Html("Caf\xE9 \x93na\xEFve\x94 \x80\x85 \xFF", TextEncoding::kCp1252),
            "Caf\u00e9 \u201cna\u00efve\u201d \u20ac\u2026 \u00ff");
  EXPECT_EQ(Cp1252Character(0xA0), "\u00A0");
  EXPECT_EQ(Cp1252Character(0x9F), "\u0178");
  // Five bytes have no character in Windows-1252.
  for (unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(Cp1252Character(byte), "\uFFFD") << static_cast<int>(byte);
  }
  // Markup and control codes are shown as in every other text.
  EXPECT_EQ(Html("<\x01\xE9>", TextEncoding::kCp1252), "&lt;\u2401\u00e9&gt;");
}

TEST(HtmlTextTest, PlainTextIsFoundAtEveryPlaceOfTheSixteenByteSteps) {
  // A text is plain when writing it gives it back; one byte of each value at each place of
  // texts around one, two and three steps long, the last step overlapping the one before.
  for (int value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    const bool plain = Html(byte) == byte;
    for (size_t size : {1, 7, 15, 16, 17, 31, 32, 33, 47, 48, 49}) {
      for (size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = byte[0];
        EXPECT_EQ(IsPlainHtml(text), plain) << "byte " << value << " at " << at << " of " << size;
      }
    }
  }
  EXPECT_TRUE(IsPlainHtml(""));
}

TEST(HtmlTextTest, NameIdsKeepLettersDigitsAndUnderscores) {
  auto id = [](std::string_view name) {
    StringOutput output;
    WriteNameId(output.file, name);
    return output.Text();
  };
  EXPECT_EQ(id("TOTAL_2"), "TOTAL_2");
  EXPECT_EQ(id("GR\xC3\x9CN"), "GR.C3.9CN");
  // Every byte is escaped singly, so one character of three bytes takes nine in the id.
  EXPECT_EQ(id("\xE6\xBC\xA2"), ".E6.BC.A2");
}

}  // namespace
}  // namespace quillmark
