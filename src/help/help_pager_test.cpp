/*
 * Checks the help viewer by playing scripted key codes to it and comparing what a recording
 * terminal or console received. Two table-driven suites run the pager over in-memory lines: one
 * covers the paging keys on 25 rows, the other splits long pages across different screen heights.
 * Both reduce the recorded pages to one short string, so a whole paging session is compared at
 * once. The single tests after them compare the raw transcript, where intensity changes, cursor
 * moves and line ends show, and cover the missing-file message and the plain-text output.
 */
#include "help/help_pager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "help/recording_terminal.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

// Builds the slots by hand in the layout LoadHelp produces, so no file is needed. Seven lines put
// "8" in slot 0 and the text in slots 1 to 7; an empty list gives just "1", so the pager's loop
// from 1 never starts.
HelpLines MakeLines(const std::vector<std::string>& lines) {
  HelpLines help;
  help.slots.push_back(std::to_string(lines.size() + 1));
  help.slots.insert(help.slots.end(), lines.begin(), lines.end());
  return help;
}

using Key = std::vector<int>;
// An extended key is two codes, a 0 and then the key's own. The 0 matters because the second codes
// overlap letters: 81 alone is 'Q' and would leave, and 80 alone is 'P' and would go back.
const Key kPgDn{0, 81};
const Key kPgUp{0, 73};
const Key kDown{0, 80};
const Key kUp{0, 72};
const Key kLeft{0, 75};
const Key kRight{0, 77};
const Key kHome{0, 71};
const Key kEnd{0, 79};
const Key kEsc{27};

// Flattens the keys into the single code stream the terminal plays: PgDn, 'N', Esc becomes 0, 81,
// 78, 27.
std::vector<int> Keys(std::initializer_list<Key> keys) {
  std::vector<int> codes;
  for (const Key& key : keys) codes.insert(codes.end(), key.begin(), key.end());
  return codes;
}

/// Each page drawn, as its lines without the indentation joined by ","; "-" for no lines.
std::string PagesDrawn(const RecordingTerminal& terminal) {
  std::string result;
  for (const std::vector<std::string>& page : terminal.pages) {
    if (!result.empty()) result += " | ";
    if (page.empty()) result += "-";
    for (size_t i = 0; i < page.size(); ++i) {
      if (i > 0) result += ",";
      // Drops the five-space indent that DrawPage writes before each line. An empty help line
      // still has those five characters, so substr stays in range and yields an empty string.
      result += page[i].substr(5);
    }
  }
  return result;
}

// As slots, the breaks are 3 and 6, and the pages begin at 1, 4 and 7.
const std::vector<std::string> kThreePages{"A1", "A2", ".PA", "B1", "B2", ".PA", "C1"};

// The cases are filled by position, so a change in the order of these fields must be carried
// through the whole table.
struct PagingCase {
  const char* label;
  std::vector<std::string> lines;
  std::vector<int> keys;
  std::string pages;  // what is drawn, page by page
  bool left_by_esc;   // the viewer's last act ended the screen line
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
// instead of a dump of the struct's bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.label; }

class PagingTest : public testing::TestWithParam<PagingCase> {};

TEST_P(PagingTest, DrawsThePagesThatTheKeysAskFor) {
  const PagingCase& c = GetParam();
  HelpLines lines = MakeLines(c.lines);
  RecordingTerminal terminal(c.keys);
  UpperTable upper;
  HelpPager(lines, terminal, upper).Run();
  EXPECT_EQ(PagesDrawn(terminal), c.pages);
  EXPECT_EQ(terminal.KeysLeft(), 0u) << "every key is read before the viewer ends";
  // The prompt ends in "file.", and only the leave branch of Run ends the line after it. Paging
  // past a closing page break ends the loop without that line end, and an empty file writes
  // nothing at all, so both expect false.
  EXPECT_EQ(terminal.transcript.ends_with("file.\n"), c.left_by_esc);
}

const PagingCase kPagingCases[] = {
    {"next_page_keys", kThreePages, Keys({kPgDn, {'N'}, kEsc}), "A1,A2 | B1,B2 | C1", true},
    {"lower_case_letters", kThreePages, Keys({{'n'}, {'n'}, {'p'}, kEsc}),
     "A1,A2 | B1,B2 | C1 | B1,B2", true},
    {"previous_page_keys", kThreePages, Keys({kPgDn, kPgDn, kPgUp, {'P'}, kEsc}),
     "A1,A2 | B1,B2 | C1 | B1,B2 | A1,A2", true},
    {"cursor_down_and_right_are_next", kThreePages, Keys({kDown, kRight, kEsc}),
     "A1,A2 | B1,B2 | C1", true},
    {"cursor_up_and_left_are_previous", kThreePages, Keys({kPgDn, kPgDn, kUp, kLeft, kEsc}),
     "A1,A2 | B1,B2 | C1 | B1,B2 | A1,A2", true},
    {"previous_on_first_page_redraws_it", kThreePages, Keys({kPgUp, kEsc}), "A1,A2 | A1,A2", true},
    {"next_on_last_page_redraws_it", kThreePages, Keys({kPgDn, kPgDn, kPgDn, kEsc}),
     "A1,A2 | B1,B2 | C1 | C1", true},
    // I gives the code of PgUp, but it is a letter.
    {"other_letters_are_ignored_and_q_leaves", kThreePages,
     Keys({{'I'}, {'i'}, {'x'}, {13}, {'q'}}), "A1,A2", true},
    {"upper_case_q_leaves", kThreePages, Keys({kPgDn, {'Q'}}), "A1,A2 | B1,B2", true},
    {"other_extended_keys_change_nothing", kThreePages,
     Keys({kHome, kEnd, {0, 82}, kPgDn, kHome, kEsc}), "A1,A2 | B1,B2", true},
    {"other_extended_keys_on_the_last_page_stay", kThreePages,
     Keys({kPgDn, kPgDn, kHome, kPgUp, kEsc}), "A1,A2 | B1,B2 | C1 | B1,B2", true},
    {"end_of_input_leaves_like_esc", kThreePages, {}, "A1,A2", true},
    {"end_of_input_after_extended_lead", kThreePages, {0}, "A1,A2", true},
    {"one_page_next_and_previous_redraw",
     {"X1", "X2"},
     Keys({{'N'}, {'P'}, kEsc}),
     "X1,X2 | X1,X2 | X1,X2",
     true},
    {"two_breaks_in_a_row_give_empty_page",
     {"A1", ".PA", ".PA", "C1"},
     Keys({kPgDn, kPgDn, kPgUp, kPgUp, kEsc}),
     "A1 | - | C1 | - | A1",
     true},
    {"first_line_break_starts_with_empty_page",
     {".PA", "B1"},
     Keys({kPgDn, kPgDn, kEsc}),
     "- | B1 | -",
     true},
    {"last_line_break_next_leaves",
     {"A1", ".PA", "B1", ".PA"},
     Keys({kPgDn, kPgDn}),
     "A1 | B1",
     false},
    {"break_only_exactly",
     {"A1", ".pa", " .PA", ".PA ", "A5"},
     Keys({kEsc}),
     "A1,.pa, .PA,.PA ,A5",
     true},
    {"empty_file_draws_nothing", {}, {}, "", false},
};

// The labels become part of the test names, so each must be unique within its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, PagingTest, testing::ValuesIn(kPagingCases),
                         [](const testing::TestParamInfo<PagingCase>& param) {
                           return std::string(param.param.label);
                         });

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(prefix + std::to_string(n));
  return lines;
}

// Takes the first list by value, so appending changes only the copy and the caller's list stays as
// it was.
std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct SmallScreenCase {
  const char* label;
  int rows;
  std::vector<std::string> lines;
  std::vector<int> keys;
  std::string pages;  // what is drawn, screen by screen
};

void PrintTo(const SmallScreenCase& c, std::ostream* os) { *os << c.label; }

class SmallScreenTest : public testing::TestWithParam<SmallScreenCase> {};

// A page with more lines than the rows above the prompt is shown in parts that fit; the
// paging keys go from part to part, so no line scrolls away unseen.
TEST_P(SmallScreenTest, ShowsEachPageInPartsThatFit) {
  const SmallScreenCase& c = GetParam();
  HelpLines lines = MakeLines(c.lines);
  RecordingTerminal terminal(c.keys, true, c.rows);
  UpperTable upper;
  HelpPager(lines, terminal, upper).Run();
  EXPECT_EQ(PagesDrawn(terminal), c.pages);
  for (const std::vector<std::string>& page : terminal.pages) {
    // Mirrors the pager's own row limit: 4 rows allow 3 lines, 40 rows allow 24, and a single row
    // still allows 1.
    EXPECT_LE(static_cast<int>(page.size()), std::max(std::min(c.rows, 25) - 1, 1));
  }
}

// Page A has seven lines, page B two; four rows leave three above the prompt.
const std::vector<std::string> kLongPage = Joined(Numbered("A", 7), {".PA", "B1", "B2"});

const SmallScreenCase kSmallScreenCases[] = {
    {"next_goes_through_the_parts", 4, kLongPage, Keys({kPgDn, kPgDn, kPgDn, kPgDn, kEsc}),
     "A1,A2,A3 | A4,A5,A6 | A7 | B1,B2 | B1,B2"},
    {"previous_goes_back_part_by_part", 4, kLongPage,
     Keys({kPgDn, kPgDn, kPgDn, kPgUp, kPgUp, kPgUp, kPgUp, kEsc}),
     "A1,A2,A3 | A4,A5,A6 | A7 | B1,B2 | A7 | A4,A5,A6 | A1,A2,A3 | A1,A2,A3"},
    {"next_on_the_last_part_redraws_it", 3, Numbered("C", 5), Keys({kPgDn, kPgDn, kPgDn, kEsc}),
     "C1,C2 | C3,C4 | C5 | C5"},
    {"a_part_that_ends_the_page_exactly", 4, Joined(Numbered("A", 6), {".PA", "B1"}),
     Keys({kPgDn, kPgDn, kPgUp, kEsc}), "A1,A2,A3 | A4,A5,A6 | B1 | A4,A5,A6"},
    {"one_row_shows_a_line_at_a_time", 1, {"A1", "A2"}, Keys({kPgDn, kPgUp, kEsc}), "A1 | A2 | A1"},
    {"twenty_five_rows_fit_a_page_of_24", 25, Numbered("A", 24), Keys({kPgDn, kEsc}),
     "A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16,A17,A18,A19,A20,A21,A22,A23,A24 | "
     "A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16,A17,A18,A19,A20,A21,A22,A23,A24"},
    {"a_tall_screen_still_puts_the_prompt_on_row_25", 40, Numbered("A", 26), Keys({kPgDn, kEsc}),
     "A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16,A17,A18,A19,A20,A21,A22,A23,A24 | "
     "A25,A26"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SmallScreenTest, testing::ValuesIn(kSmallScreenCases),
                         [](const testing::TestParamInfo<SmallScreenCase>& param) {
                           return std::string(param.param.label);
                         });

// Three rows leave two for text, so the second part starts at "more". The one toggle in the two
// lines before it is an odd count, hence the part must open in high intensity.
TEST(HelpPagerTest, APartAfterTheFirstKeepsTheIntensity) {
  HelpLines lines = MakeLines({"\x02open", "still", "more\x02", "low"});
  RecordingTerminal terminal(Keys({kPgDn, kPgDn, kEsc}), true, 3);
  UpperTable upper;
  HelpPager(lines, terminal, upper).Run();
  EXPECT_NE(terminal.transcript.find("<clear><hi>     more<lo>\n     low"), std::string::npos)
      << terminal.transcript;
}

TEST(HelpPagerTest, EmptyFileReadsNoKey) {
  HelpLines lines = MakeLines({});
  RecordingTerminal terminal(Keys({kEsc}));
  UpperTable upper;
  HelpPager(lines, terminal, upper).Run();
  EXPECT_EQ(terminal.keys_read, 0);
  EXPECT_EQ(terminal.transcript, "");
}

TEST(HelpPagerTest, IntensityFollowsCodeTwoAndEachPieceOfThePrompt) {
  // The first string is split because a hex escape takes every hex digit that follows: "\x02b"
  // would be read as one character.
  HelpLines lines =
      MakeLines({"a\x02"
                 "b\x02"
                 "c",
                 "\x02open", "still", ".PA", "low"});
  RecordingTerminal terminal(Keys({kPgDn, kEsc}));
  UpperTable upper;
  HelpPager(lines, terminal, upper).Run();
  const std::string prompt =
      "<at 3,25><lo>Press <hi>'PgDn'<lo> for next page <hi>'PgUp'<lo> for previous, "
      "<hi>'Esc'<lo> to exit Help file.";
  // The toggle left open on the first page does not carry over a page break, so "low" starts in
  // low intensity. The final line end comes from Esc.
  EXPECT_EQ(terminal.transcript,
            "<clear><lo>     a<hi>b<lo>c\n"
            "     <hi>open\n"
            "     still\n" +
                prompt + "<clear><lo>     low\n" + prompt + "\n");
}

// Esc and line feed (10) do not end this wait; only 13 does, which leaves 'N' unread.
TEST(HelpPagerTest, MissingFileMessageWaitsForEnter) {
  RecordingTerminal terminal({'x', 27, 10, 13, 'N'});
  ShowMissingHelp("/usr/local/bin/XR.HLP", terminal);
  EXPECT_EQ(terminal.transcript, "<at 2,25>No help available for command XR. Press <RETURN>\n");
  EXPECT_EQ(terminal.KeysLeft(), 1u) << "the key after Enter is not read";

  RecordingTerminal ended;
  ShowMissingHelp("/usr/local/bin/XR.HLP", ended);
  EXPECT_EQ(ended.keys_read, 1) << "the end of input ends the wait";
}

// A break adds an empty line only when text came just before it and more text follows. The opening
// break has nothing before it, the pair after the empty line adds no second gap, and the closing
// break's gap is never written.
TEST(HelpPagerTest, PlainTextDropsCodesAndBreaks) {
  HelpLines lines = MakeLines(
      {".PA", "\x02Title\x02", "text", ".PA", "second", "", ".PA", ".PA", "third", ".PA"});
  RecordingConsole console;
  WritePlainHelp(lines, console);
  EXPECT_EQ(console.written, "Title\ntext\n\nsecond\n\nthird\n");
}

}  // namespace
}  // namespace quillmark
