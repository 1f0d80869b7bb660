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

/// A clock whose steady time goes on by `step` milliseconds each time it is read.
class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(int64_t step) : step_(step) {}
  DateTimeRecord Now() override { return {}; }
  int64_t SteadyMilliseconds() override {
    int64_t now = now_;
    now_ += step_;
    return now;
  }

 private:
  int64_t step_;
  int64_t now_ = 0;
};

/// Reads MAIN.PAS with the progress on the console; `lines` of them, or all when -1. With a
/// clock the console is a terminal.
std::string Progress(MemoryFileSystem& files, bool show_dots, int64_t lines = -1,
                     bool finish = true, Clock* terminal_clock = nullptr) {
  OrderConsole console;
  UpperTable upper;
  {
    SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
    ConsoleProgress progress(console, show_dots, terminal_clock);
    stream.AddListener(progress);
    SourceLine line;
    while ((lines < 0 || stream.LinesRead() < lines) && stream.NextLine(line)) {
    }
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

/// What clears a line of progress of `columns`.
std::string Cleared(size_t columns) {
  std::string blank(columns + 2, ' ');
  blank.front() = blank.back() = '\r';
  return blank;
}

TEST(ConsoleProgressTest, OnATerminalOneLineIsDrawnAgainAtMostTenTimesASecond) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", std::string(1000, '\n'));  // each line a tenth of a percent
  // The clock is read every 256 lines; at 50 ms a reading, every other reading draws.
  SteppingClock slow(50);
  const std::string at_512 = "\r512 lines read, 1 file, 51% of the main file";
  EXPECT_EQ(Progress(files, true, -1, true, &slow), at_512 + Cleared(at_512.size() - 1));
  // At 100 ms a reading, each reading draws; the line is drawn over in place.
  SteppingClock fast(100);
  EXPECT_EQ(Progress(files, true, -1, true, &fast),
            "\r256 lines read, 1 file, 25% of the main file"
            "\r512 lines read, 1 file, 51% of the main file"
            "\r768 lines read, 1 file, 76% of the main file" +
                Cleared(at_512.size() - 1));
  // A run shorter than a tenth of a second shows nothing.
  SteppingClock still(0);
  EXPECT_EQ(Progress(files, true, -1, true, &still), "");
}

TEST(ConsoleProgressTest, TheLineCountsTheFilesAndHowFarTheMainFileIsRead) {
  MemoryFileSystem files;
  // 300 included lines after the first line, then 500 lines of the main file's own.
  files.AddFile("DEFS.PAS", std::string(300, '\n'));
  files.AddFile("MAIN.PAS", "{$I DEFS}\n" + std::string(500, '\n'));
  SteppingClock clock(100);
  const std::string last = "\r768 lines read, 2 files, 93% of the main file";
  EXPECT_EQ(Progress(files, true, -1, true, &clock),
            "\r256 lines read, 2 files, 1% of the main file"
            "\r512 lines read, 2 files, 43% of the main file" +
                last + Cleared(last.size() - 1));
}

TEST(ConsoleProgressTest, TheLineMakesWayForOtherConsoleText) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", std::string(300, '\n') + "{$I nope}\n" + std::string(300, '\n'));
  SteppingClock clock(100);
  const std::string line = "\r256 lines read, 1 file, 41% of the main file";
  EXPECT_EQ(Progress(files, true, -1, true, &clock),
            line + Cleared(line.size() - 1) + "[ERROR -- Include file not found: NOPE.PAS]" +
                "\r512 lines read, 1 file, 85% of the main file" + Cleared(line.size() - 1));
  // A reading ended by a failure leaves no line behind.
  SteppingClock again(100);
  EXPECT_EQ(Progress(files, true, 260, false, &again), line + Cleared(line.size() - 1));
}

TEST(ConsoleProgressTest, NoLineWhileTheSourceIsListed) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", std::string(1000, '\n'));
  SteppingClock clock(100);
  EXPECT_EQ(Progress(files, false, -1, true, &clock), "");
}

}  // namespace
}  // namespace quillmark
