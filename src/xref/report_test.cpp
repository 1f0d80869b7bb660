#include "xref/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "listing/listing_test_support.h"
#include "platform/string_sink.h"

namespace quillmark {
namespace {

std::string Blanks(int count) { return std::string(static_cast<size_t>(std::max(count, 0)), ' '); }

std::string Repeat(int count, std::string_view text) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

/// The numbers right-aligned in 8 columns each, as one line of the report.
std::string Fields(std::initializer_list<int> numbers) {
  std::string line;
  for (int n : numbers) {
    std::string digits = std::to_string(n);
    line += Blanks(8 - static_cast<int>(digits.size())) + digits;
  }
  return line;
}

// --- Run statistics ---------------------------------------------------------------------

TEST(RunStatisticsTest, WritesThreeLinesAndPadsTheListing) {
  ListingHarness listing({}, 10);
  listing.lines.ListLine(1, "x");
  SymbolTable symbols(10000);
  symbols.AddReserved("BEGIN");
  const int64_t start_free = symbols.Free();
  for (int i = 0; i < 15; ++i) symbols.Add("ID" + std::to_string(i), 1 + i * 8);
  symbols.Flush();
  const int64_t used = start_free - symbols.Free();
  ASSERT_GT(used, 0);

  RecordingConsole console;
  EXPECT_TRUE(ReportRunStatistics(console, listing.pages, symbols, 120, start_free, true));
  EXPECT_EQ(console.written, "120 lines read from input file.\n15 identifiers processed.\n" +
                                 std::to_string(used) + " bytes used, " +
                                 std::to_string(symbols.Free()) + " free.\n");
  EXPECT_TRUE(console.errors.empty());
  EXPECT_EQ(listing.pages.LineOnPage(), 10);
  EXPECT_TRUE(
      listing.output.Text().ends_with("Printed: DATE\r\n\r\n\r\n   1 x\r\n" + Repeat(9, "\r\n")));
}

TEST(RunStatisticsTest, NothingIsPaddedWhenTheListingIsOff) {
  for (int64_t lines_read : {0, 50, 51, 120}) {
    SCOPED_TRACE(lines_read);
    ListingHarness listing;
    SymbolTable symbols(10000);
    RecordingConsole console;
    EXPECT_TRUE(
        ReportRunStatistics(console, listing.pages, symbols, lines_read, symbols.Free(), false));
    EXPECT_EQ(console.written, std::to_string(lines_read) +
                                   " lines read from input file.\n0 identifiers processed.\n"
                                   "0 bytes used, 10000 free.\n");
    EXPECT_EQ(listing.output.Text(), "");
  }
}

TEST(RunStatisticsTest, OverflowReplacesTheStatisticsAndStopsTheReport) {
  // The reserve is 100 bytes: exactly 100 left is an overflow, 101 is not.
  for (int64_t left : {100, 101}) {
    SCOPED_TRACE(left);
    ListingHarness listing({}, 10);
    listing.lines.ListLine(1, "x");
    SymbolTable probe(1 << 20);
    probe.Add("X", 1);
    probe.Flush();
    SymbolTable symbols(probe.BytesUsed() + left);
    symbols.Add("X", 1);
    symbols.Flush();
    const std::string listed = listing.output.Text();
    RecordingConsole console;
    bool complete = ReportRunStatistics(console, listing.pages, symbols, 1, 1000, true);
    if (left == 100) {
      EXPECT_FALSE(complete);
      EXPECT_EQ(console.errors, std::vector<std::string>{"Symbol Table Overflow"});
      EXPECT_EQ(console.written, "");
      EXPECT_EQ(listing.output.Text(), listed) << "the last page is not padded";
    } else {
      EXPECT_TRUE(complete);
      EXPECT_TRUE(console.errors.empty());
      EXPECT_TRUE(console.written.ends_with(" bytes used, 101 free.\n")) << console.written;
    }
  }
}

// --- The cross-reference ----------------------------------------------------------------

/// A report on its own, as the driver runs it: the header is set, the report written, the
/// last page closed. Returns everything written after the first page's header.
struct Report {
  Report(int page_length, int line_width, bool marks = false)
      : listing(LineLayout{true, line_width, 0}, page_length),
        symbols(int64_t{1} << 30, marks),
        line_width_(line_width) {
    // From a string, not the literal: GCC 12 at -O3 warns falsely (-Wrestrict) on that here.
    listing.pages.current_header = std::string("X");
    listing.pages.printed_date = "D";
  }
  std::string Print(int thread_count = 1) {
    symbols.Flush();
    RunThreads threads(thread_count);
    PrintCrossReference(listing.pages, symbols, line_width(), threads);
    listing.pages.NewPage("");
    return listing.output.Text();
  }
  int line_width() const { return line_width_; }
  std::string Header() const {
    return "X" + Blanks(line_width_ - 1 - 10) + "Printed: D\r\n\r\n\r\n";
  }
  std::string Footer(int page) const {
    std::string text = "PAGE " + std::to_string(page);
    return "\r\n\r\n" + Blanks(line_width_ - static_cast<int>(text.size())) + text + "\r\n\f";
  }
  void Enter(std::string_view name, int first, int count) {
    for (int line = first; line < first + count; ++line) {
      symbols.Add(name, static_cast<uint32_t>(line));
    }
  }

  ListingHarness listing;
  SymbolTable symbols;
  int line_width_;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(CrossReferenceTest, TwelveNumbersFillOneLineAndAThirteenthStartsAnother) {
  Report report(10, 116);  // 12 numbers a line
  report.Enter("TWELVE", 1, 12);
  report.Enter("THIRTEEN", 101, 13);
  report.symbols.AddReserved("BEGIN");
  EXPECT_EQ(
      report.Print(),
      report.Header() +
          Lines({"THIRTEEN", Fields({101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}),
                 Fields({113}), "TWELVE", Fields({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}) +
          Lines({"", "", "", "", ""}) + report.Footer(1));
}

TEST(CrossReferenceTest, NarrowPagesGetOneNumberALine) {
  // 17 columns still hold only one 9-column number; 8 or less hold none, and get one anyway.
  for (int width : {17, 9, 8, 1, 0, -5}) {
    SCOPED_TRACE(width);
    Report report(6, width);
    report.Enter("AB", 3, 3);
    std::string text = report.Print();
    std::string body = text.substr(text.find("\r\n\r\n\r\n") + 6);
    EXPECT_TRUE(body.starts_with(Lines({"AB", Fields({3}), Fields({4}), Fields({5}), "", ""})))
        << body;
  }
}

TEST(CrossReferenceTest, APageThatFillsBetweenTwoLinesOfNumbersGoesOnWithTheNumbers) {
  Report report(3, 18);  // 2 numbers a line, 3 body lines a page
  report.Enter("A", 1, 5);
  report.Enter("B", 9, 1);
  EXPECT_EQ(report.Print(),
            report.Header() + Lines({"A", Fields({1, 2}), Fields({3, 4})}) + report.Footer(1) +
                report.Header() + Lines({Fields({5}), "B", Fields({9})}) + report.Footer(2) +
                // The last line of numbers ended the page: the report ends on an empty page.
                report.Header() + Lines({"", "", ""}) + report.Footer(3));
}

TEST(CrossReferenceTest, NoIdentifiersGiveOnePageOfEmptyLines) {
  Report report(4, 30);
  report.symbols.AddReserved("BEGIN");
  EXPECT_EQ(report.Print(), report.Header() + Lines({"", "", "", ""}) + report.Footer(1));
}

TEST(CrossReferenceTest, StartsOnANewPageAfterThePaddedListing) {
  Report report(3, 30);
  report.listing.lines.ListLine(1, "x");
  report.listing.pages.PadPage();
  report.Enter("Q", 1, 1);
  report.listing.pages.current_header = "X";
  EXPECT_EQ(report.Print(), report.Header() + Lines({"   1 x", "", ""}) + report.Footer(1) +
                                report.Header() + Lines({"Q", Fields({1}), ""}) + report.Footer(2));
}

// Formatted in pieces side by side, the report is the one of a single thread: each piece
// starts on the page and line where the one before ends, whatever the page length (none
// or negative included), the width and the lines of numbers each name takes, with marks
// and the names never used too.
TEST(CrossReferenceTest, PiecesOnManyThreadsGiveTheSameReport) {
  struct Shape {
    int page_length;
    int line_width;
  } shapes[] = {{60, 116}, {7, 30}, {1, 200}, {0, 80}, {-3, 40}};
  for (const Shape& shape : shapes) {
    const bool marks = shape.page_length % 2 != 0;
    SCOPED_TRACE(testing::Message() << shape.page_length << " lines, " << shape.line_width);
    std::string report_of[2];
    for (int threads : {1, 4}) {
      Report report(shape.page_length, shape.line_width, marks);
      report.listing.lines.ListLine(1, "listed before");
      uint32_t seed = 7;
      for (int name = 0; name < 20000; ++name) {
        seed = seed * 1103515245 + 12345;
        // Mostly a few references, now and then many: pieces end at every kind of seam.
        int count = 1 + static_cast<int>((seed >> 16) % 29) * ((seed >> 8) % 7 == 0 ? 9 : 1);
        std::string text = std::string("N").append(std::to_string(name));
        for (int line = 1 + name % 50; line < 1 + name % 50 + count; ++line) {
          // Some names declared where they first occur; those met once are never used.
          bool declared = marks && line == 1 + name % 50 && name % 3 == 0;
          report.symbols.Add(text, HashName(text), static_cast<uint32_t>(line), declared);
        }
      }
      report_of[threads == 1 ? 0 : 1] = report.Print(threads);
    }
    EXPECT_GT(report_of[0].size(), 3000000u);
    EXPECT_TRUE(report_of[0] == report_of[1]);
  }
}

/// The HTML document of a report alone, on `threads` threads: names of every first letter,
/// most with a few references and now and then many, some declared (with marks).
std::string HtmlReport(int threads, int page_length, int line_width, bool marks) {
  auto text = std::make_shared<std::string>();
  OutputFile out(std::make_unique<StringSink>(text));
  HtmlListingPages pages(out, page_length, line_width, HtmlTargets{true, true, false},
                         HtmlPageSize{page_length, line_width, 0});
  pages.current_header = std::string("X");
  pages.printed_date = "D";
  SymbolTable symbols(int64_t{1} << 30, marks);
  uint32_t seed = 11;
  for (int name = 0; name < 20000; ++name) {
    seed = seed * 1103515245 + 12345;
    int count = 1 + static_cast<int>((seed >> 16) % 29) * ((seed >> 8) % 7 == 0 ? 9 : 1);
    // The letters from A on and "_", a few of them never first.
    const int letter = name % 31;
    if (letter >= 27) continue;
    std::string id(1, letter == 26 ? '_' : static_cast<char>('A' + letter));
    id += std::to_string(name);
    for (int line = 1 + name % 50; line < 1 + name % 50 + count; ++line) {
      bool declared = marks && line == 1 + name % 50 && name % 3 == 0;
      symbols.Add(id, HashName(id), static_cast<uint32_t>(line), declared);
    }
  }
  symbols.Flush();
  RunThreads run_threads(threads);
  pages.form().BeginDocument("T");
  PrintCrossReference(pages, symbols, line_width, run_threads);
  pages.NewPage("");
  pages.form().EndDocument();
  out.Flush();
  return *text;
}

// The HTML report formatted in pieces side by side is the one formatted in order: the same
// pages with the same ids, the index leading to each letter's first name.
TEST(CrossReferenceTest, PiecesOnManyThreadsGiveTheSameHtmlReport) {
  for (auto [page_length, line_width, marks] :
       {std::tuple{60, 116, false}, std::tuple{7, 30, true}, std::tuple{1, 200, false}}) {
    SCOPED_TRACE(testing::Message() << page_length << " lines, " << line_width);
    const std::string one = HtmlReport(1, page_length, line_width, marks);
    EXPECT_GT(one.size(), 3000000u);
    EXPECT_NE(one.find("<a href=\"#_"), std::string::npos) << "the index leads to \"_\"";
    EXPECT_TRUE(HtmlReport(4, page_length, line_width, marks) == one);
  }
}

TEST(CrossReferenceTest, MarksStandRightBeforeTheDigitsAndTheUnusedNamesFollow) {
  Report report(20, 40, true);  // 4 numbers a line
  auto add = [&](std::string_view name, uint32_t line, bool declared) {
    report.symbols.Add(name, HashName(name), line, declared);
  };
  for (uint32_t line = 1; line <= 5; ++line) add("LOOPED", line, false);
  add("TOTAL", 3, true);
  add("TOTAL", 5, false);
  add("TOTAL", 12, false);
  add("FORWARDED", 2, true);
  add("FORWARDED", 9, true);
  add("UNUSED", 7, true);
  EXPECT_EQ(
      report.Print(),
      report.Header() +
          Lines({"FORWARDED", "      *2      *9", "LOOPED", Fields({1, 2, 3, 4}), Fields({5}),
                 "TOTAL", "      *3       5      12", "UNUSED", "      *7", "",
                 // The names in one column, each with the first line declaring it.
                 "Names declared and never used:", "FORWARDED       2", "UNUSED          7"}) +
          Lines({"", "", "", "", "", "", ""}) + report.Footer(1));
}

TEST(CrossReferenceTest, AnEmptyListOfUnusedNamesSaysSo) {
  Report report(6, 40, true);
  report.symbols.Add("USED", HashName("USED"), 4, false);
  EXPECT_EQ(report.Print(),
            report.Header() +
                Lines({"USED", Fields({4}), "", "Names declared and never used: none", "", ""}) +
                report.Footer(1));
}

}  // namespace
}  // namespace quillmark
