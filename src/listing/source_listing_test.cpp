/*
 * Reads small sources from an in-memory file system through a SourceStream and checks what the
 * listing, attached as a listener, writes to a string. The lines the stream returns are ignored;
 * the listing is a side effect of the events told on the way. Most tests go through ListingRun,
 * which reads to the end of input, while the header and HTML tests build their own stream. Besides
 * the text, several tests check `pages.current_header`, which the listing switches as files start
 * and end.
 */
#include "listing/source_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "listing/listing_test_support.h"
#include "platform/memory_file_system.h"
#include "source/console_progress.h"
#include "source/source_stream.h"

namespace quillmark {
namespace {

/// The source of MAIN.PAS listed as a run lists it, on pages long enough for a small source
/// to stay on one.
struct ListingRun {
  explicit ListingRun(bool list_source = true, LineLayout layout = {}, int page_length = 1000)
      : list_on(list_source), listing(layout, page_length) {}

  // Include files must be in `files` before this call; only MAIN.PAS is added here. Both listeners
  // are attached before the first NextLine, so they are told of the main file too.
  void Read(std::string main_text) {
    files.AddFile("MAIN.PAS", std::move(main_text));
    SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
    SourceListing source_listing(listing.pages, listing.lines, country, list_on);
    ConsoleProgress progress(console, !list_on);
    stream.AddListener(source_listing);
    stream.AddListener(progress);
    SourceLine line;
    while (stream.NextLine(line)) {
    }
  }
  /// The body lines of a listing whose pages never fill: everything after the first header.
  std::vector<std::string> Body() {
    // A header takes three lines, the title and two empty ones. With nothing listed no header is
    // written either, hence the empty result for fewer than three.
    std::vector<std::string> lines = listing.Lines();
    if (lines.size() < 3) return {};
    return std::vector<std::string>(lines.begin() + 3, lines.end());
  }

  bool list_on;
  MemoryFileSystem files;
  UpperTable upper;
  CountryInfo country;
  RecordingConsole console;
  ListingHarness listing;
};

TEST(SourceListingTest, ListsTheLinesAsWritten) {
  ListingRun run;
  run.Read("Begin\tx\r\nend.\r\n");
  // The tab after the five columns of "Begin" fills up to column 8, which gives three spaces.
  EXPECT_EQ(run.Body(), (std::vector<std::string>{"   1 Begin   x", "   2 end."}));
}

TEST(SourceListingTest, IncludeFileLinesFollowTheDirectiveBetweenMessageLines) {
  ListingRun run;
  run.files.AddFile("DEFS.PAS", "const c = 1;\r\nvar v;\r\n");
  run.Read("program p;\r\n{$I defs}\r\nbegin end.\r\n");
  // Numbering runs on through the include file, 3 and 4, and into the main file again at 5.
  // Message lines have number 0, shown as "---- "; the blank ones hold one space of text, hence
  // two spaces at the end.
  EXPECT_EQ(run.Body(), (std::vector<std::string>{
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
  EXPECT_TRUE(run.console.errors.empty());
}

TEST(SourceListingTest, IncludeHeaderShowsFromTheNextPageOnAndEndsWithTheFile) {
  // Three body lines a page, so that each page shows which header was in force when it opened.
  ListingRun run(true, LineLayout{false, 80, 0}, 3);
  run.files.AddFile("DEFS.PAS", "i1\r\ni2\r\ni3\r\n", DateTimeRecord{1990, 1, 2, 3, 4, 6});
  // Pages: m1 {$I} blank | Start blank i1 | i2 i3 blank | End blank m6 | m7.
  run.Read("m1\r\n{$I DEFS}\r\nm6\r\nm7\r\n");

  std::vector<std::string> page_starts;  // the first body line under each header
  std::vector<std::string> lines = run.listing.Lines();
  // `lines[i + 3]` is the first body line, past the title and its two empty lines; the bound keeps
  // that index inside the vector.
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    std::string line = lines[i];
    // The form feed that closes a page has no line end of its own, so it sticks to the next page's
    // title.
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    if (line.find("Printed: ") != std::string::npos) {
      // The first double space is where the gap before "Printed: " begins, so the cut leaves the
      // title with its date.
      page_starts.push_back(line.substr(0, line.find("  ")) + " | " + lines[i + 3]);
    }
  }
  EXPECT_EQ(page_starts,
            (std::vector<std::string>{
                "Main file: MAIN.PAS (01/01/80 00:00:00) | m1",
                // The start messages stand under the header that was in force.
                "Main file: MAIN.PAS (01/01/80 00:00:00) | Start of include file: DEFS.PAS",
                "Include file: DEFS.PAS (01/02/90 03:04:06) | i2",
                // A page that the end messages open is headed with the file that goes on.
                "Main file: MAIN.PAS (01/01/80 00:00:00) | End of include file: DEFS.PAS",
                "Main file: MAIN.PAS (01/01/80 00:00:00) | m7",
            }));
}

TEST(SourceListingTest, HeadersNameTheFilesWithTheirDatesCutToATitle) {
  ListingRun run;
  std::string name(150, 'N');
  // Stored with another case than the stream asks for, and in a directory: the header must show
  // "Main.pas", the name as found and without its path.
  run.files.AddFile("src/Main.pas", "{$I " + name + "}\r\n",
                    DateTimeRecord{1991, 12, 31, 23, 59, 58});
  run.files.AddFile(name + ".PAS", "");
  SourceStream stream(SourceStreamContext{run.files, run.upper, true}, "SRC/MAIN.PAS");
  SourceListing listing(run.listing.pages, run.listing.lines, run.country, true);
  stream.AddListener(listing);
  SourceLine line;
  // The main file as the directory search finds it, the include file as the directive names it.
  stream.NextLine(line);
  EXPECT_EQ(run.listing.pages.current_header, "Main file: Main.pas (12/31/91 23:59:58)");
  // Each Step makes one switch here: the first opens the include file, the second ends it, as it
  // is empty. The header can so be checked in between.
  stream.Step(line);
  EXPECT_EQ(run.listing.pages.current_header,
            ("Include file: " + name + ".PAS (01/01/80 00:00:00)").substr(0, kHeaderCapacity));
  stream.Step(line);
  EXPECT_EQ(run.listing.pages.current_header, "Main file: Main.pas (12/31/91 23:59:58)");
}

TEST(SourceListingTest, EmptyIncludeFileGivesOnlyItsMessageLines) {
  ListingRun run;
  run.files.AddFile("NONE.PAS", "");
  run.Read("{$I NONE}\r\nx\r\n");
  // With no lines between them, the blank after the start and the blank before the end stand
  // together, and the number goes from 1 straight to 2.
  EXPECT_EQ(run.Body(), (std::vector<std::string>{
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

TEST(SourceListingTest, LineNumbersGoOnPast32767) {
  ListingRun run;
  std::string text;
  // 70000 is past the largest signed and unsigned 16-bit values. The sources end lines with LF
  // alone, the listing with CR LF.
  for (int i = 0; i < 70000; ++i) text += "x\n";
  run.Read(text);
  const std::string& listed = run.listing.output.Text();
  EXPECT_NE(listed.find("\r\n32767 x\r\n32768 x\r\n"), std::string::npos);
  EXPECT_TRUE(listed.ends_with("\r\n70000 x\r\n"));
}

TEST(SourceListingTest, NothingIsListedOfTheSourceWhenTheListingIsOff) {
  ListingRun run(false);
  run.files.AddFile("DEFS.PAS", "d\r\n");
  run.Read("{$I DEFS}\r\nx\r\n");
  // Pages write their header with the first listed line, so without lines there is not even a
  // title. The header is still switched to the include file and back.
  EXPECT_EQ(run.listing.output.Text(), "");
  EXPECT_EQ(run.listing.pages.current_header, "Main file: MAIN.PAS (01/01/80 00:00:00)");
}

TEST(SourceListingTest, MissingIncludeFileIsReportedInTheListingAndOnTheConsole) {
  for (bool list_on : {true, false}) {
    SCOPED_TRACE(list_on);
    ListingRun run(list_on);
    run.Read("{$I nope}\r\nnext\r\n");
    const std::string message = "ERROR -- Include file not found: NOPE.PAS";
    EXPECT_EQ(run.console.errors, std::vector<std::string>{message});
    std::vector<std::string> expected{"---- " + message};
    if (list_on) expected = {"   1 {$I nope}", "---- " + message, "   2 next"};
    EXPECT_EQ(run.Body(), expected);
    // A missing file puts no header on the listing's stack and gets no end event, so the main
    // file's header stays in force.
    EXPECT_EQ(run.listing.pages.current_header, "Main file: MAIN.PAS (01/01/80 00:00:00)");
  }
}

TEST(SourceListingTest, InHtmlTheStartAndEndLinesLinkToTheMapOfFiles) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", "{$I A} {$I B}\r\nm\r\n");
  files.AddFile("A.PAS", "a\r\n");
  StringOutput output;
  HtmlListingPages pages(output.file, 100, 80, HtmlTargets{true, true, true}, HtmlPageSize{});
  HtmlListingLines lines(pages, LineLayout{true, 80, 0});
  UpperTable upper;
  CountryInfo country;
  SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
  HtmlSourceListing source_listing(pages, lines, country, true);
  stream.AddListener(source_listing);
  SourceLine line;
  while (stream.NextLine(line)) {
  }
  // Only the name is marked as a link: in the start line "Start of include file: " takes 23 bytes,
  // so the mark covers bytes 23 to 28, "A.PAS", and carries file number 1, which becomes `#f.1`.
  const std::string& html = output.Text();
  // The main file is file 0 of the map, A.PAS file 1.
  EXPECT_NE(html.find("<u>---- </u>Start of include file: <a href=#f.1>A.PAS</a>\n"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<u>---- </u>End of include file: <a href=#f.1>A.PAS</a>\n"),
            std::string::npos)
      << html;
}

}  // namespace
}  // namespace quillmark
