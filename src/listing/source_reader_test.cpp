/*
 * Checks a source reader from both ends: the characters it delivers one at a time, and the
 * listing, console text and line count it produces along the way. A harness holds the files, a
 * console and a listing; a test adds include files, opens a main text, pulls characters up to the
 * end of input and then compares the outputs. Include files have to be added before reading
 * reaches their directive. The harness's two leading flags switch the following of includes and
 * the listing; with the listing off, lines show as dots on the console.
 */
#include "listing/source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_test_support.h"

namespace quillmark {
namespace {

// The same character also ends a file when it stands inside the text.
constexpr char kEnd = SourceReader::kEndOfInput;

/// The body lines of a listing whose pages never fill: everything after the first header.
std::vector<std::string> Body(ListingHarness& listing) {
  std::vector<std::string> lines = listing.Lines();
  // An output without a full header, such as an empty one, would put begin() + 3 past the end.
  if (lines.size() < 3) return {};
  return std::vector<std::string>(lines.begin() + 3, lines.end());
}

struct StreamCase {
  const char* label;
  std::string main_text;
  std::string delivered;  // every CurrentChar from the first NextChar on, up to the 26
  // Counts the lines begun, so an empty text gives 0 and a last line without a line end still
  // counts.
  int64_t lines_read;
};

class CharacterStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(CharacterStreamTest, DeliversABlankPerLineAndUpperCase) {
  const StreamCase& c = GetParam();
  ReaderHarness harness;
  harness.Open(c.main_text);
  EXPECT_EQ(harness.DeliverAll(), c.delivered);
  EXPECT_EQ(harness.reader->LinesRead(), c.lines_read);
  // Further calls keep delivering the end of input.
  harness.reader->NextChar();
  EXPECT_EQ(harness.reader->CurrentChar(), kEnd);
}

// A blank announces each line, so "ab", an empty line and "c\td" give " AB", " " and " C\tD",
// three lines in all. In the case with code 26 the text goes on with "c", which is neither
// delivered nor counted.
INSTANTIATE_TEST_SUITE_P(
    Sources, CharacterStreamTest,
    testing::Values(StreamCase{"empty_main_file", "", std::string(1, kEnd), 0},
                    StreamCase{"one_line_without_end", "X", std::string(" X") + kEnd, 1},
                    StreamCase{"lines_empty_lines_and_tabs", "ab\r\n\r\nc\td\r\n",
                               std::string(" AB  C\tD") + kEnd, 3},
                    StreamCase{"lone_cr_and_lf_end_lines", "a\rb\nc", std::string(" A B C") + kEnd,
                               3},
                    StreamCase{"code_26_ends_the_file", std::string("a\r\nb") + kEnd + "c\r\n",
                               std::string(" A B") + kEnd, 2},
                    StreamCase{"long_line_kept_whole", std::string(300, 'q'),
                               " " + std::string(300, 'Q') + kEnd, 1}),
    [](const testing::TestParamInfo<StreamCase>& param_info) { return param_info.param.label; });

// With the listing off a line would show as a dot, so the empty console text proves that no line
// was taken.
TEST(SourceReaderTest, EmptyMainFileListsNothingAndShowsNoDot) {
  ReaderHarness harness(true, false);
  harness.Open("");
  harness.reader->NextChar();
  EXPECT_EQ(harness.reader->CurrentChar(), kEnd);
  EXPECT_EQ(harness.console.written, "");
  EXPECT_EQ(harness.listing.output.Text(), "");
}

// The listing expands the tab to column 8: "Begin" takes 5 columns, so 3 blanks follow. The
// delivered text keeps the tab itself.
TEST(SourceReaderTest, ListsTheLineAsWrittenWhileDeliveringUpperCase) {
  ReaderHarness harness;
  harness.Open("Begin\tx\r\n");
  EXPECT_EQ(harness.DeliverAll(), std::string(" BEGIN\tX") + kEnd);
  EXPECT_EQ(Body(harness.listing), (std::vector<std::string>{"   1 Begin   x"}));
}

// Going into the include file and coming back each deliver one blank besides the one per line,
// which is why two blanks stand before CONST and before BEGIN. Numbering runs on through both
// files: 2 for the directive, 3 and 4 for the included lines, 5 after the return. Message lines
// take no number. The "defs" of the directive is looked up as DEFS.PAS.
TEST(SourceReaderTest, IncludeFileLinesFollowTheDirectiveBetweenMessageLines) {
  ReaderHarness harness;
  harness.files.AddFile("DEFS.PAS", "const c = 1;\r\nvar v;\r\n");
  harness.Open("program p;\r\n{$I defs}\r\nbegin end.\r\n");
  EXPECT_EQ(harness.DeliverAll(),
            std::string(" PROGRAM P; {$I DEFS}  CONST C = 1; VAR V;  BEGIN END.") + kEnd);
  EXPECT_EQ(Body(harness.listing), (std::vector<std::string>{
                                       "   1 program p;",
                                       "   2 {$I defs}",
                                       "----  ",
                                       "---- Start of include file: DEFS.PAS",
                                       "----  ",
                                       "   3 const c = 1;",
                                       "   4 var v;",
                                       "----  ",
                                       "---- End of include file: DEFS.PAS",
                                       "----  ",
                                       "   5 begin end.",
                                   }));
  EXPECT_EQ(harness.reader->LinesRead(), 5);
  EXPECT_TRUE(harness.console.errors.empty());
}

// Thirteen body lines fall on five pages of three. The header changes after the start messages and
// goes back after the end messages, so a page opened by either message still carries the header
// from before it.
TEST(SourceReaderTest, IncludeHeaderShowsFromTheNextPageOnAndEndsWithTheFile) {
  // Three body lines a page, so that each page shows which header was in force when it opened.
  ReaderHarness harness(true, true, LineLayout{false, 80, 0}, 3);
  // Both get the same text, so that the pages before and after the include file can be compared
  // alike.
  harness.listing.pages.current_header = "Main file: MAIN.PAS";
  harness.listing.pages.main_header = "Main file: MAIN.PAS";
  harness.files.AddFile("DEFS.PAS", "i1\r\ni2\r\ni3\r\n", DateTimeRecord{1990, 1, 2, 3, 4, 6});
  // Pages: m1 {$I} blank | Start blank i1 | i2 i3 blank | End blank m6 | m7.
  harness.Open("m1\r\n{$I DEFS}\r\nm6\r\nm7\r\n");
  harness.DeliverAll();

  std::vector<std::string> page_starts;  // the first body line under each header
  std::vector<std::string> lines = harness.listing.Lines();
  // A page's first body line stands three lines below its header line, and the bound keeps i + 3
  // inside the list.
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    std::string line = lines[i];
    // A form feed may share the line with the header and would spoil the comparison.
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    if (line.find("Printed: ") != std::string::npos) {
      // The header text is cut at its first double blank, so the file's date in brackets, which
      // holds a single blank, is kept.
      page_starts.push_back(line.substr(0, line.find("  ")) + " | " + lines[i + 3]);
    }
  }
  EXPECT_EQ(page_starts,
            (std::vector<std::string>{
                "Main file: MAIN.PAS | m1",
                // The start messages stand under the header that was in force.
                "Main file: MAIN.PAS | Start of include file: DEFS.PAS",
                "Include file: DEFS.PAS (01/02/90 03:04:06) | i2",
                "Include file: DEFS.PAS (01/02/90 03:04:06) | End of include file: DEFS.PAS",
                "Main file: MAIN.PAS | m7",
            }));
}

TEST(SourceReaderTest, EmptyIncludeFileGivesOnlyItsMessageLines) {
  ReaderHarness harness;
  harness.files.AddFile("NONE.PAS", "");
  harness.Open("{$I NONE}\r\nx\r\n");
  EXPECT_EQ(harness.DeliverAll(), std::string(" {$I NONE}   X") + kEnd);
  EXPECT_EQ(Body(harness.listing), (std::vector<std::string>{
                                       "   1 {$I NONE}",
                                       "----  ",
                                       "---- Start of include file: NONE.PAS",
                                       "----  ",
                                       "----  ",
                                       "---- End of include file: NONE.PAS",
                                       "----  ",
                                       "   2 x",
                                   }));
}

TEST(SourceReaderTest, LineNumbersGoOnPast32767) {
  ReaderHarness harness;
  std::string text;
  for (int i = 0; i < 70000; ++i) text += "x\n";
  harness.Open(text);
  harness.DeliverAll();
  EXPECT_EQ(harness.reader->LinesRead(), 70000);
  const std::string& listed = harness.listing.output.Text();
  EXPECT_NE(listed.find("\r\n32767 x\r\n32768 x\r\n"), std::string::npos);
  EXPECT_TRUE(listed.ends_with("\r\n70000 x\r\n"));
}

// The directive has no line end, so the main file is used up while an include is still to be
// opened. The blank after TAIL marks the return to the main file, which then gives the end of
// input.
TEST(SourceReaderTest, IncludeOnTheMainFilesLastLineIsReadBeforeTheEnd) {
  ReaderHarness harness(true, false);
  harness.files.AddFile("LAST.PAS", "tail");
  harness.Open("head\r\n{$I LAST}");
  EXPECT_EQ(harness.DeliverAll(), std::string(" HEAD {$I LAST}  TAIL ") + kEnd);
  EXPECT_EQ(harness.reader->LinesRead(), 3);
}

// The include file exists, so the absence of its text shows that the flag kept it out, not a
// failed search.
TEST(SourceReaderTest, DirectivesAreListedOnlyWhenIncludesAreOff) {
  ReaderHarness harness(false, true);
  harness.files.AddFile("DEFS.PAS", "never");
  harness.Open("{$I DEFS}\r\nx\r\n");
  EXPECT_EQ(harness.DeliverAll(), std::string(" {$I DEFS} X") + kEnd);
  EXPECT_EQ(Body(harness.listing), (std::vector<std::string>{"   1 {$I DEFS}", "   2 x"}));
}

// DEFS.PAS names itself, so following its directives would not come to an end. Its last directive
// has no line end, which tests the point where the file closes.
TEST(SourceReaderTest, DirectivesInsideAnIncludeFileAreNotFollowedNotEvenOnItsLastLine) {
  ReaderHarness harness;
  harness.files.AddFile("OTHER.PAS", "other");
  harness.files.AddFile("DEFS.PAS", "{$I OTHER}\r\n{$I DEFS}\r\n{$I OTHER}");
  harness.Open("{$I DEFS}\r\nm\r\n");
  EXPECT_EQ(harness.DeliverAll(),
            std::string(" {$I DEFS}  {$I OTHER} {$I DEFS} {$I OTHER}  M") + kEnd);
  std::vector<std::string> body = Body(harness.listing);
  // The directive, three start lines, three included lines, three end lines and m make 11. The
  // number of m is 5 because message lines are not counted.
  ASSERT_EQ(body.size(), 11u);
  EXPECT_EQ(body[8], "---- End of include file: DEFS.PAS");
  EXPECT_EQ(body[10], "   5 m");
  EXPECT_EQ(harness.reader->LinesRead(), 5);
}

// Runs with the listing on and off, since the message has to appear in both.
TEST(SourceReaderTest, MissingIncludeFileIsReportedInTheListingAndOnTheConsole) {
  for (bool list_on : {true, false}) {
    SCOPED_TRACE(list_on);
    ReaderHarness harness(true, list_on);
    harness.Open("{$I nope}\r\nnext\r\n");
    // The main file's next line follows at once, announced by one blank.
    EXPECT_EQ(harness.DeliverAll(), std::string(" {$I NOPE} NEXT") + kEnd);
    const std::string message = "ERROR -- Include file not found: NOPE.PAS";
    EXPECT_EQ(harness.console.errors, std::vector<std::string>{message});
    // With the listing off the message still opens a page, whose header Body takes away, and it is
    // the one body line.
    std::vector<std::string> expected{"---- " + message};
    if (list_on) expected = {"   1 {$I nope}", "---- " + message, "   2 next"};
    EXPECT_EQ(Body(harness.listing), expected);
    // No file was opened, so the page header must stay as it was.
    EXPECT_EQ(harness.listing.pages.current_header, "TITLE");
  }
}

// One dot stands for one line, and the line end comes with the fiftieth dot, not before the next
// one: 50 lines already end the row, and 120 give two full rows and 20 dots.
TEST(SourceReaderTest, ProgressDotsWithListingOff) {
  struct DotCase {
    int lines;
    std::string dots;
  };
  const std::string fifty = std::string(50, '.') + "\n";
  for (const DotCase& c : {DotCase{1, "."}, DotCase{50, fifty}, DotCase{51, fifty + "."},
                           DotCase{120, fifty + fifty + std::string(20, '.')}}) {
    SCOPED_TRACE(c.lines);
    ReaderHarness harness(true, false);
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "x\r\n";
    harness.Open(text);
    harness.DeliverAll();
    EXPECT_EQ(harness.console.written, c.dots);
    EXPECT_EQ(harness.reader->LinesRead(), c.lines);
    EXPECT_EQ(harness.listing.output.Text(), "");
  }
}

// The directive, 48 included lines and two m lines make 51, so the first m fills the row and the
// second starts a new one.
TEST(SourceReaderTest, IncludedLinesCountTowardsTheDots) {
  ReaderHarness harness(true, false);
  std::string include;
  for (int i = 0; i < 48; ++i) include += "i\r\n";
  harness.files.AddFile("DEFS.PAS", include);
  harness.Open("{$I DEFS}\r\nm\r\nm\r\n");
  harness.DeliverAll();
  EXPECT_EQ(harness.console.written, std::string(50, '.') + "\n.");
  EXPECT_EQ(harness.reader->LinesRead(), 51);
}

/// Console text and error lines in the one order in which they came.
class OrderConsole final : public Console {
 public:
  void Write(std::string_view text) override { log.append(text); }
  // The brackets set errors apart from dots in the shared log.
  void Error(std::string_view message) override { log += "[" + std::string(message) + "]"; }
  void MoveOrdinaryToErrorStream() override {}
  void Flush() override {}
  std::string log;
};

// Dots may be held back, so they have to be written out before an error and on destruction. Line a
// and the directive give the two dots before the error, b and c the two after it; d is not
// reached.
TEST(SourceReaderTest, HeldDotsComeBeforeAnErrorAndAreWrittenWhenTheReaderEndsEarly) {
  ReaderHarness harness(true, false);
  harness.files.AddFile("MAIN.PAS", "a\r\n{$I nope}\r\nb\r\nc\r\nd\r\n");
  OrderConsole console;
  // Built by hand so that it writes to this console instead of the harness's. The console is
  // declared first because destroying the reader still writes to it.
  auto reader = std::make_unique<SourceReader>(
      SourceReaderContext{harness.files, console, harness.upper, harness.country,
                          harness.listing.pages, harness.listing.lines, true, false},
      std::make_unique<TextReader>(harness.files.OpenRead("MAIN.PAS")));
  // Up to the first character of line 4.
  while (reader->LinesRead() < 4) reader->NextChar();
  // Compares the beginning alone, because the dots of b and c may or may not be out yet.
  EXPECT_TRUE(console.log.starts_with("..[ERROR -- Include file not found: NOPE.PAS]"))
      << console.log;
  // A reader ended by a failure still shows the lines it took.
  reader.reset();
  EXPECT_EQ(console.log, "..[ERROR -- Include file not found: NOPE.PAS]..");
}

}  // namespace
}  // namespace quillmark
