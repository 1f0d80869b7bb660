#include "listing/listing_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_test_support.h"

namespace quillmark {
namespace {

std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

/// The characters 1..count of a text whose character n is the letter 'A' + (n - 1) % 26.
std::string Letters(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text.push_back(static_cast<char>('A' + (n - 1) % 26));
  return text;
}

struct LineCase {
  const char* label;
  LineLayout layout;
  int64_t number;
  std::string text;
  std::vector<std::string> expected;  // the physical lines written, without line ends
};

class ListLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ListLineTest, WritesTheseLines) {
  const LineCase& c = GetParam();
  ListingHarness listing(c.layout, 1000);
  listing.lines.ListLine(c.number, c.text);
  std::vector<std::string> lines = listing.Lines();
  ASSERT_GE(lines.size(), 3u);
  // The first page's header line and its two empty lines come first.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.expected);
  // Every physical line is one body line of the page.
  EXPECT_EQ(listing.pages.LineOnPage(), static_cast<int64_t>(c.expected.size()));
}

constexpr LineLayout kNumbers{true, 116, 12};
constexpr LineLayout kNoNumbers{false, 116, 12};

INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineTest,
    testing::Values(
        LineCase{"empty_text_keeps_number_field", kNumbers, 7, "", {"   7 "}},
        LineCase{"empty_text_without_numbers", kNoNumbers, 7, "", {""}},
        LineCase{"message_line_marked", kNumbers, 0, "Start", {"---- Start"}},
        LineCase{"message_line_unmarked_without_numbers", kNoNumbers, 0, "Start", {"Start"}},
        LineCase{"letters_kept_as_written", kNumbers, 9999, "Begin x;", {"9999 Begin x;"}},
        // The field widens, the column counter does not: the text shifts one column right.
        LineCase{"five_digits_widen_the_field",
                 {true, 20, 0},
                 12345,
                 Letters(1, 20),
                 {"12345 " + Letters(1, 14), Blanks(5) + Letters(15, 20)}},
        LineCase{"four_digits_same_wrap",
                 {true, 20, 0},
                 1234,
                 Letters(1, 20),
                 {"1234 " + Letters(1, 14), Blanks(5) + Letters(15, 20)}},
        // Text in columns 6..73 first, then 11 blanks and up to 63 characters (columns 12..74).
        LineCase{"width_74_margin_6_long_line",
                 {true, 74, 6},
                 1,
                 Letters(1, 150),
                 {"   1 " + Letters(1, 68), Blanks(11) + Letters(69, 131),
                  Blanks(11) + Letters(132, 150)}},
        LineCase{"tab_passing_the_width_is_used_up_by_the_break",
                 {false, 10, 0},
                 1,
                 "ABCDEFGHI\tX",
                 {"ABCDEFGHI", "X"}},
        // A break at a tab gets no margin, only the blanks under the number field.
        LineCase{"tab_break_with_numbers_has_no_margin",
                 {true, 20, 3},
                 1,
                 "abcdefghijkl\tZ",
                 {"   1 abcdefghijkl", Blanks(5) + "Z"}},
        // Tab stops count from the first text column of each continuation.
        LineCase{"tab_stops_restart_on_a_continuation",
                 {false, 10, 2},
                 1,
                 "ABCDEFGHIJK\tZ",
                 {"ABCDEFGHI", "  JK" + Blanks(6), "  Z"}},
        LineCase{"tab_after_three_characters", kNoNumbers, 1, "abc\tx", {"abc" + Blanks(5) + "x"}},
        LineCase{"tab_after_eight_characters",
                 kNoNumbers,
                 1,
                 "abcdefgh\tx",
                 {"abcdefgh" + Blanks(8) + "x"}},
        LineCase{"tab_stops_after_number_field",
                 kNumbers,
                 3,
                 "\tx;\ty",
                 {"   3 " + Blanks(8) + "x;" + Blanks(6) + "y"}},
        LineCase{"control_characters_take_one_column",
                 {false, 4, 0},
                 1,
                 "\x01\x02\x03\x04\x05",
                 {"\x01\x02\x03", "\x04\x05"}},
        // Source text is never cut: a line of 300 characters is listed whole.
        LineCase{"long_line_kept_whole", {false, 400, 0}, 1, Letters(1, 300), {Letters(1, 300)}},
        LineCase{"long_line_wrapped_whole",
                 {false, 200, 0},
                 1,
                 Letters(1, 300),
                 {Letters(1, 199), Letters(200, 300)}}),
    [](const testing::TestParamInfo<LineCase>& param_info) { return param_info.param.label; });

std::string Repeated(std::string_view text, int count) {
  std::string result;
  for (int n = 0; n < count; ++n) result += text;
  return result;
}

const std::string kUmlaut = "\xC3\xBC";    // ü, one column
const std::string kWide = "\xE6\xBC\xA2";  // 漢, two columns
const std::string kAcute = "\xCC\x81";     // a combining acute accent, no column
constexpr LineLayout kUtf8Narrow{false, 10, 0, true};

// In a UTF-8 run a UTF-8 line is measured in display columns and broken between characters;
// every physical line keeps within the width (9 columns first, then 10, as with bytes).
INSTANTIATE_TEST_SUITE_P(
    Utf8Lines, ListLineTest,
    testing::Values(LineCase{"letters_of_two_bytes_take_one_column",
                             kUtf8Narrow,
                             1,
                             Repeated(kUmlaut, 12),
                             {Repeated(kUmlaut, 9), Repeated(kUmlaut, 3)}},
                    LineCase{"bytes_without_utf8",
                             {false, 10, 0, false},
                             1,
                             Repeated(kUmlaut, 12),
                             {Repeated(kUmlaut, 4) + "\xC3", "\xBC" + Repeated(kUmlaut, 4) + "\xC3",
                              "\xBC" + Repeated(kUmlaut, 2)}},
                    LineCase{"a_wide_character_that_does_not_fit_starts_the_next_line",
                             kUtf8Narrow,
                             1,
                             Repeated(kWide, 6),
                             {Repeated(kWide, 4), Repeated(kWide, 2)}},
                    LineCase{"wide_characters_after_the_number_field",
                             {true, 20, 3, true},
                             1,
                             Repeated(kWide, 10),
                             {"   1 " + Repeated(kWide, 7), Blanks(8) + Repeated(kWide, 3)}},
                    LineCase{"a_combining_mark_stays_with_its_letter",
                             kUtf8Narrow,
                             1,
                             Repeated("e" + kAcute, 10),
                             {Repeated("e" + kAcute, 9), "e" + kAcute}},
                    LineCase{"tab_stops_in_display_columns",
                             {false, 40, 0, true},
                             1,
                             kWide + "\t" + kUmlaut + "\tx",
                             {kWide + Blanks(6) + kUmlaut + Blanks(7) + "x"}},
                    LineCase{"invalid_utf8_is_listed_as_bytes",
                             kUtf8Narrow,
                             1,
                             "\xFF\xFF" + Repeated(kUmlaut, 5),
                             {"\xFF\xFF" + Repeated(kUmlaut, 3) + "\xC3", "\xBC" + kUmlaut}},
                    LineCase{"an_ascii_line_is_unchanged",
                             kUtf8Narrow,
                             1,
                             Letters(1, 12),
                             {Letters(1, 9), Letters(10, 12)}}),
    [](const testing::TestParamInfo<LineCase>& param_info) { return param_info.param.label; });

// Whether a line is ASCII is tested a block at a time (sixteen or eight bytes, by the build):
// one wide character at any place of a line of any length up to three blocks is measured in
// its two columns, and the line just fits the first physical line (as bytes it would not).
TEST(ListLineUtf8Test, AWideCharacterAnywhereInTheLineTakesTwoColumns) {
  for (int letters = 0; letters <= 45; ++letters) {
    for (int at = 0; at <= letters; ++at) {
      const std::string text = Letters(1, at) + kWide + Letters(at + 1, letters);
      ListingHarness listing({false, letters + 3, 0, true}, 1000);
      listing.lines.ListLine(1, text);
      std::vector<std::string> lines = listing.Lines();
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
                std::vector<std::string>{text})
          << letters << " letters, the wide character after " << at;
    }
  }
}

TEST(ListLinePageTest, AWrapThatFillsThePagePutsTheContinuationUnderTheNextHeader) {
  ListingHarness listing({false, 20, 0}, 2);
  listing.pages.current_header = "H";
  listing.pages.printed_date = "D";
  listing.lines.ListLine(1, "one");
  listing.lines.ListLine(2, Letters(1, 25));
  const std::string header = "H" + Blanks(9) + "Printed: D\r\n\r\n\r\n";
  const std::string footer = "\r\n\r\n" + Blanks(14) + "PAGE 1\r\n\f";
  EXPECT_EQ(listing.output.Text(), header + "one\r\n" + Letters(1, 19) + "\r\n" + footer + header +
                                       Letters(20, 25) + "\r\n");
  EXPECT_EQ(listing.pages.PageNumber(), 2);
  EXPECT_EQ(listing.pages.LineOnPage(), 1);
}

}  // namespace
}  // namespace quillmark
