/*
 * Compares whole output strings, so each space, CR LF and form feed of a page counts. A titled
 * page is three header lines, the body lines, two empty lines, a footer line and a form feed.
 * CountPageLine breaks the page once the body is full, NewPage at once, and body text goes
 * straight to the same file between these calls.
 */
#include "listing/listing_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_doubles.h"

namespace quillmark {
namespace {

constexpr std::string_view kTitle = "Main file: PROG.PAS (01/02/90 03:04:06)";  // 39 characters
constexpr std::string_view kDate = "01/02/00 03:04:05";  // "Printed: " + this is 26 characters

std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

struct Pages {
  Pages(int page_length, int line_width) : pages(output.file, page_length, line_width) {
    pages.current_header = std::string(kTitle);
    pages.printed_date = std::string(kDate);
  }
  /// One body line as the listing writes it: counted first, then the text and its line end.
  void Body(std::string_view text) {
    // The count may write the footer of a full page and the next header, so text written before it
    // would land on the wrong page.
    pages.CountPageLine();
    output.file.Write(text);
    output.file.EndLine();
  }
  StringOutput output;
  ListingPages pages;
};

// Three header lines, 60 body lines and three footer lines make 66. The 61st Body call closes page
// 1; NewPage closes page 2 and adds no header for an empty title, though the page number is
// already 3.
TEST(ListingPagesTest, DefaultPagesAreSixtySixLinesWithFooterEndingInColumn116) {
  Pages p(60, 116);
  for (int i = 1; i <= 61; ++i) p.Body("line " + std::to_string(i));
  p.pages.NewPage("");

  // The gap is 116 - 39 - 26 = 51; the footer's is 116 - 6 = 110.
  const std::string header =
      std::string(kTitle) + Blanks(51) + "Printed: " + std::string(kDate) + "\r\n\r\n\r\n";
  std::string page1 = header;
  for (int i = 1; i <= 60; ++i) page1 += "line " + std::to_string(i) + "\r\n";
  page1 += "\r\n\r\n" + Blanks(110) + "PAGE 1\r\n\f";
  std::string page2 = header + "line 61\r\n" + "\r\n\r\n" + Blanks(110) + "PAGE 2\r\n\f";
  EXPECT_EQ(p.output.Text(), page1 + page2);
  EXPECT_EQ(p.pages.PageNumber(), 3);
}

struct HeaderCase {
  const char* label;
  int line_width;
  std::string title;
  std::string expected;  // the first page's header line and footer line, each with its line end
};

class HeaderLineTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLineTest, PadsOnlyWhenTheTextsFit) {
  const HeaderCase& c = GetParam();
  StringOutput output;
  ListingPages pages(output.file, 5, c.line_width);
  pages.printed_date = "D";
  pages.NewPage(c.title);
  // Cut after the first line end: with no body, four empty lines stand between the halves, two
  // from the header and two from the footer.
  std::string expected_header = c.expected.substr(0, c.expected.find('\n') + 1);
  std::string expected_footer = c.expected.substr(c.expected.find('\n') + 1);
  pages.NewPage("");
  EXPECT_EQ(output.Text(), expected_header + "\r\n\r\n" + "\r\n\r\n" + expected_footer + "\f");
}

// The gap is the line width less the texts, or none when that is not positive: 20 - 1 - 10 = 9, 11
// - 1 - 10 = 0, and 4 - 6 for the last footer. A title that is too long is not cut.
INSTANTIATE_TEST_SUITE_P(
    Titles, HeaderLineTest,
    testing::Values(
        // "Printed: D" is 10 characters.
        HeaderCase{"fits", 20, "T", "T" + Blanks(9) + "Printed: D\r\n" + Blanks(14) + "PAGE 1\r\n"},
        HeaderCase{"exactly_full", 11, "T", "TPrinted: D\r\n" + Blanks(5) + "PAGE 1\r\n"},
        HeaderCase{"title_without_space_too_long", 20, std::string(30, 'X'),
                   std::string(30, 'X') + "Printed: D\r\n" + Blanks(14) + "PAGE 1\r\n"},
        HeaderCase{"footer_wider_than_page", 4, "T", "TPrinted: D\r\nPAGE 1\r\n"}),
    [](const testing::TestParamInfo<HeaderCase>& param_info) { return param_info.param.label; });

TEST(ListingPagesTest, EmptyTitleWritesNoHeaderLines) {
  Pages p(60, 20);
  p.pages.NewPage("");  // no page open yet: writes nothing at all
  EXPECT_EQ(p.output.Text(), "");
  EXPECT_EQ(p.pages.PageNumber(), 1);
  EXPECT_EQ(p.pages.LineOnPage(), 1);
  // Not counted, yet NewPage closes page 1. The text lacks a line end, so the footer's first CR LF
  // ends it and one empty line remains.
  p.output.file.Write("body");
  p.pages.NewPage("");
  p.output.file.Write("next");
  EXPECT_EQ(p.output.Text(), "body\r\n\r\n" + Blanks(14) + "PAGE 1\r\n\fnext");
}

TEST(ListingPagesTest, PageLengthOfOneOrLessGivesEveryBodyLineItsOwnPage) {
  for (int page_length : {1, 0, -3}) {
    SCOPED_TRACE(page_length);
    Pages p(page_length, 10);
    p.pages.current_header = "H";
    p.pages.printed_date = "";
    p.Body("a");
    p.Body("b");
    p.Body("c");
    // Page 3 is still open, so the expected text ends without its footer.
    EXPECT_EQ(p.pages.PageNumber(), 3);
    const std::string header = "HPrinted: \r\n\r\n\r\n";  // exactly 10 columns
    auto footer = [](char n) { return "\r\n\r\n" + Blanks(4) + "PAGE " + n + "\r\n\f"; };
    EXPECT_EQ(p.output.Text(),
              header + "a\r\n" + footer('1') + header + "b\r\n" + footer('2') + header + "c\r\n");
  }
}

TEST(ListingPagesTest, PadPageFillsTheBodyAndWritesNothingOnAFullPage) {
  Pages p(4, 40);
  p.Body("one");
  p.pages.PadPage();  // lines 2..4 of the body
  EXPECT_EQ(p.pages.LineOnPage(), 4);
  const std::string after_pad = p.output.Text();
  EXPECT_TRUE(after_pad.ends_with("one\r\n\r\n\r\n\r\n")) << after_pad;
  p.pages.PadPage();
  EXPECT_EQ(p.output.Text(), after_pad);

  // The next page follows the footer with nothing between them.
  p.pages.NewPage("Report");
  // The title passed in is used instead of current_header: 6 + 8 + 26 fills the 40 columns.
  EXPECT_EQ(p.output.Text().substr(after_pad.size()),
            "\r\n\r\n" + Blanks(34) + "PAGE 1\r\n\f" + "Report" + Blanks(8) +
                "Printed: " + std::string(kDate) + "\r\n\r\n\r\n");
}

}  // namespace
}  // namespace quillmark
