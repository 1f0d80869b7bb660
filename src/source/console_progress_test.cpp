/*
 * Checks the text ConsoleProgress puts on the console while a source is read: rows of fifty dots,
 * and error lines that come after the dots due before them. Most tests put a MAIN.PAS in memory
 * and go through Progress, which adds the listener to a real SourceStream and returns what
 * OrderConsole logged. That log holds both kinds of output in one string, so a single comparison
 * checks their content and their order.
 */
#include "source/console_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "platform/test_doubles.h"
#include "source/source_stream.h"

namespace quillmark {
namespace {

/// Console text and error lines in the one order in which they came.
class OrderConsole final : public Console {
 public:
  void Write(std::string_view text) override { log.append(text); }
  // The brackets mark a message off from ordinary text, so ".[x]" means one dot written before the
  // error x.
  void Error(std::string_view message) override {
    log += '[';
    log += message;
    log += ']';
  }
  void MoveOrdinaryToErrorStream() override {}
  void Flush() override {}
  std::string log;
};

/// Reads MAIN.PAS with the progress on the console; `lines` of them, or all when -1.
std::string Progress(MemoryFileSystem& files, bool show_dots, int64_t lines = -1,
                     bool finish = true) {
  OrderConsole console;
  UpperTable upper;
  {
    SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
    ConsoleProgress progress(console, show_dots);
    stream.AddListener(progress);
    SourceLine line;
    while ((lines < 0 || stream.LinesRead() < lines) && stream.NextLine(line)) {
    }
    // Without Finish, dots still held have to come out when progress is destroyed at the end of
    // this block, before the log is returned.
    if (finish) progress.Finish();
  }
  return console.log;
}

std::string Lines(int count, std::string_view line = "x") {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(line) + "\r\n";
  return text;
}

TEST(ConsoleProgressTest, ADotALineInLinesOfFifty) {
  struct DotCase {
    int lines;
    std::string shown;  // after the reading, with the end of the dots
  };
  const std::string fifty = std::string(50, '.') + "\n";
  // Finish breaks off an unfinished row and then adds an empty line: one line read gives ".\n\n",
  // but fifty have already ended their row, so only one more "\n" follows.
  for (const DotCase& c : {DotCase{0, "\n"}, DotCase{1, ".\n\n"}, DotCase{50, fifty + "\n"},
                           DotCase{51, fifty + ".\n\n"},
                           DotCase{120, fifty + fifty + std::string(20, '.') + "\n\n"}}) {
    SCOPED_TRACE(c.lines);
    MemoryFileSystem files;
    files.AddFile("MAIN.PAS", Lines(c.lines));
    EXPECT_EQ(Progress(files, true), c.shown);
  }
}

TEST(ConsoleProgressTest, NoDotsWhileTheSourceIsListed) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", Lines(120));
  EXPECT_EQ(Progress(files, false), "");
}

TEST(ConsoleProgressTest, IncludedLinesCountTowardsTheDots) {
  MemoryFileSystem files;
  files.AddFile("DEFS.PAS", Lines(48, "i"));
  // The directive line, 48 included lines and two more make 51, one past a full row.
  files.AddFile("MAIN.PAS", "{$I DEFS}\r\nm\r\nm\r\n");
  EXPECT_EQ(Progress(files, true), std::string(50, '.') + "\n.\n\n");
}

TEST(ConsoleProgressTest, AMissingIncludeFileIsAnErrorLineAfterTheDotsHeld) {
  for (bool show_dots : {true, false}) {
    MemoryFileSystem files;
    files.AddFile("MAIN.PAS", "a\r\n{$I nope}\r\nb\r\n");
    std::string dots = show_dots ? ".." : "";
    // Only the start is compared: with dots shown, the third line's dot and the closing line
    // breaks follow.
    EXPECT_TRUE(Progress(files, show_dots)
                    .starts_with(dots + "[ERROR -- Include file not found: NOPE.PAS]"));
  }
}

TEST(ConsoleProgressTest, AnIncludeThatIsTheListingIsSaidAfterTheDotsHeld) {
  OrderConsole console;
  ConsoleProgress progress(console, true);
  progress.LineRead(SourceLine{});
  progress.IncludeIsOutput("OUT.LST");
  EXPECT_EQ(console.log,
            ".[Output File Error][The listing would be written into the include file: OUT.LST]");
}

TEST(ConsoleProgressTest, DotsHeldAreWrittenWhenTheReadingEndsEarly) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", "a\r\n{$I nope}\r\nb\r\nc\r\nd\r\n");
  // A reading ended by a failure still shows the lines it took.
  EXPECT_EQ(Progress(files, true, 4, false), "..[ERROR -- Include file not found: NOPE.PAS]..");
}

}  // namespace
}  // namespace quillmark
