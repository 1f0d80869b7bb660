#include "driver/scan_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "tokenizer/reserved_words.h"

namespace quillmark {
namespace {

constexpr int64_t kLargeBudget = int64_t{1} << 30;

/// Each identifier entered, in sorted order, as "NAME line line ...", a declaring line as
/// "*line" when the table keeps marks.
std::vector<std::string> Entries(const SymbolTable& symbols) {
  std::vector<std::string> entries;
  for (uint32_t id : symbols.SortedIdentifiers()) {
    std::string entry(symbols.Name(id));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line;
    bool declared = false;
    while (symbols.Marks() ? cursor.Next(line, declared) : cursor.Next(line)) {
      entry += declared ? " *" : " ";
      entry += std::to_string(line);
    }
    entries.push_back(entry);
  }
  return entries;
}

/// The last event of the reading: a line's number, or the start of an include file.
class LastEvent final : public SourceListener {
 public:
  void LineRead(const SourceLine& line) override {
    last = std::string("line ") + std::to_string(line.number);
  }
  void IncludeStarted(const SourceFile& file) override { last = "start " + file.named; }
  void IncludeEnded(const SourceFile& file) override { last = "end " + file.named; }
  std::string last;
};

/// A scan of MAIN.PAS set up as the run does it: the dialect's reserved words first.
struct ScanRun {
  explicit ScanRun(int64_t budget = kLargeBudget, bool marks = false) : symbols(budget, marks) {
    for (std::string_view word : ReservedWords(Dialect(4))) symbols.AddReserved(word);
  }
  /// `declarations`: every token goes to the declaration finder, as with /MARKS.
  std::vector<std::string> Scan(std::string main_text, int64_t last_line = SymbolTable::kLastLine,
                                bool declarations = false) {
    files.AddFile("MAIN.PAS", std::move(main_text));
    stream = std::make_unique<SourceStream>(SourceStreamContext{files, upper, true}, "MAIN.PAS");
    stream->AddListener(last_event);
    Tokenizer tokenizer(upper);
    if (declarations) {
      KeywordTable keywords(Dialect(4));
      DeclarationSink sink(symbols, keywords);
      numbered = ScanSourceForDeclarations(*stream, tokenizer, sink, symbols, last_line);
    } else {
      numbered = ScanSource(*stream, tokenizer, symbols, last_line);
    }
    return Entries(symbols);
  }

  MemoryFileSystem files;
  UpperTable upper;
  SymbolTable symbols;
  LastEvent last_event;
  std::unique_ptr<SourceStream> stream;
  bool numbered = false;
};

/// A budget that holds the reserved words and `names` four-letter identifiers on their own
/// lines, with more than the reserve left after all but the last, which leaves less.
int64_t BudgetFor(int names) {
  SymbolTable probe(kLargeBudget);
  probe.Add("AAAA", 1);
  probe.Flush();
  const int64_t cost = probe.BytesUsed();
  ScanRun sizing;
  return sizing.symbols.BytesUsed() + SymbolTable::kReserve + (names - 1) * cost + cost / 2;
}

TEST(ScanSourceTest, EntersEveryIdentifierOfTheMainAndIncludeFiles) {
  ScanRun run;
  run.files.AddFile("D.PAS", "inc\r\n");
  run.files.AddFile("S.PAS", "str\r\n");
  // The identifier after the directive ends line 1; the include file's line is line 2. A
  // directive inside a string is followed by the reader, though the tokenizer skips it.
  EXPECT_EQ(run.Scan("{$I D} last\r\ns := '{$I S}';\r\n"),
            (std::vector<std::string>{"INC 2", "LAST 1", "S 3", "STR 4"}));
  EXPECT_FALSE(run.symbols.Overflowed());
  EXPECT_EQ(run.stream->LinesRead(), 4);
}

TEST(ScanSourceTest, AStringGoesOnIntoAnIncludeFileAndBack) {
  ScanRun run;
  run.files.AddFile("D.PAS", "in string' d\r\n{ open\r\n");
  EXPECT_EQ(run.Scan("a '{$I D}\r\n} m\r\n"), (std::vector<std::string>{"A 1", "D 2", "M 4"}));
}

TEST(ScanSourceTest, StopsRightAfterTheIdentifierThatLeavesTheBudgetLow) {
  // Inside a line the scan stops right after the identifier: nothing more is read.
  ScanRun within_line(BudgetFor(2));
  EXPECT_EQ(within_line.Scan("aaaa bbbb cccc\r\ndddd\r\n"),
            (std::vector<std::string>{"AAAA 1", "BBBB 1"}));
  EXPECT_TRUE(within_line.symbols.Overflowed());
  EXPECT_EQ(within_line.stream->LinesRead(), 1);

  // After a line's last byte the reading takes one more step: the next line is read.
  ScanRun at_line_end(BudgetFor(2));
  EXPECT_EQ(at_line_end.Scan("aaaa\r\nbbbb\r\ncccc\r\ndddd\r\n"),
            (std::vector<std::string>{"AAAA 1", "BBBB 2"}));
  EXPECT_TRUE(at_line_end.symbols.Overflowed());
  EXPECT_EQ(at_line_end.stream->LinesRead(), 3);
  EXPECT_EQ(at_line_end.last_event.last, "line 3");
}

TEST(ScanSourceTest, AStopAtTheEndOfADirectiveLineOpensTheFileButReadsNoLineOfIt) {
  ScanRun run(BudgetFor(2));
  run.files.AddFile("X.PAS", "xxxx\r\n");
  EXPECT_EQ(run.Scan("aaaa\r\n{$I X} bbbb\r\ncccc\r\n"),
            (std::vector<std::string>{"AAAA 1", "BBBB 2"}));
  EXPECT_EQ(run.last_event.last, "start X.PAS");
  EXPECT_EQ(run.stream->LinesRead(), 2);
}

// The table keeps line numbers in 32 bits: the scan stops before one would wrap round.
TEST(ScanSourceTest, StopsAtALineTheTableCannotNumber) {
  ScanRun run;
  run.files.AddFile("D.PAS", "dddd\r\neeee\r\n");
  EXPECT_EQ(run.Scan("aaaa\r\n{$I D} bbbb\r\ncccc\r\n", 3),
            (std::vector<std::string>{"AAAA 1", "BBBB 2", "DDDD 3"}));
  EXPECT_FALSE(run.numbered);
  EXPECT_EQ(run.stream->LinesRead(), 4);

  // The scan for declarations stops there too.
  ScanRun declarations;
  declarations.files.AddFile("D.PAS", "dddd\r\neeee\r\n");
  EXPECT_EQ(declarations.Scan("aaaa\r\n{$I D} bbbb\r\ncccc\r\n", 3, true),
            (std::vector<std::string>{"AAAA 1", "BBBB 2", "DDDD 3"}));
  EXPECT_FALSE(declarations.numbered);

  // The last line that can be numbered is scanned like any other.
  ScanRun up_to(kLargeBudget);
  EXPECT_EQ(up_to.Scan("aaaa\r\nbbbb\r\n", 2), (std::vector<std::string>{"AAAA 1", "BBBB 2"}));
  EXPECT_TRUE(up_to.numbered);
}

TEST(ScanSourceTest, TheScanForDeclarationsMarksTheDeclaringLines) {
  ScanRun run(kLargeBudget, true);
  EXPECT_EQ(
      run.Scan("var aaaa: integer;\r\nbegin aaaa := 1 end.\r\n", SymbolTable::kLastLine, true),
      (std::vector<std::string>{"AAAA *1 2", "INTEGER 1"}));
}

TEST(ScanSourceTest, TheScanForDeclarationsStopsWhereThePlainScanStops) {
  // Budgets that run low after each identifier in turn, inside lines and at their ends,
  // before and after an include file; a code 26 ends the input.
  const std::string main_text =
      "program p;\r\nvar aaaa, bbbb: integer;\r\n{$I D}\r\nbegin cccc := dddd; eeee\r\n"
      "hhhh \x1a iiii\r\njjjj\r\n";
  for (int64_t budget = BudgetFor(1) - 40; budget < BudgetFor(12); budget += 7) {
    SCOPED_TRACE(budget);
    ScanRun plain(budget);
    ScanRun declarations(budget);
    plain.files.AddFile("D.PAS", "ffff gggg\r\n");
    declarations.files.AddFile("D.PAS", "ffff gggg\r\n");
    EXPECT_EQ(declarations.Scan(main_text, SymbolTable::kLastLine, true), plain.Scan(main_text));
    EXPECT_EQ(declarations.symbols.Overflowed(), plain.symbols.Overflowed());
    EXPECT_EQ(declarations.stream->LinesRead(), plain.stream->LinesRead());
    EXPECT_EQ(declarations.last_event.last, plain.last_event.last);
  }
}

TEST(ScanSourceTest, ABudgetSpentByTheReservedWordsStillReadsTheFirstLine) {
  ScanRun run(100);
  EXPECT_EQ(run.Scan("aaaa\r\nbbbb\r\n"), std::vector<std::string>{});
  EXPECT_TRUE(run.symbols.Overflowed());
  EXPECT_EQ(run.stream->LinesRead(), 1);
}

}  // namespace
}  // namespace quillmark
