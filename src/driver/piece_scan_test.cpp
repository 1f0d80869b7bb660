#include "driver/piece_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "declarations/keywords.h"
#include "driver/scan_source.h"
#include "platform/memory_file_system.h"
#include "source/listener_pair.h"
#include "tokenizer/reserved_words.h"

namespace quillmark {
namespace {

constexpr int64_t kLargeBudget = int64_t{1} << 30;

/// Every event of the reading, in order, with the line count the listener sees.
class EventLog final : public SourceListener {
 public:
  explicit EventLog(const LineCounter* reading = nullptr) : reading_(reading) {}
  void MainFileStarted(const SourceFile& file) override { Note("main " + file.named); }
  void LineRead(const SourceLine& line) override {
    std::string event = "line ";
    event += std::to_string(line.number);
    event += " ";
    event += line.file->named;
    event += ": ";
    event += line.text;
    Note(event);
  }
  void IncludeStarted(const SourceFile& file) override { Note("start " + file.named); }
  void IncludeEnded(const SourceFile& file) override { Note("end " + file.named); }
  void IncludeMissing(std::string_view name) override { Note("missing " + std::string(name)); }
  void IncludeRefused(std::string_view name, IncludeRefusal) override {
    Note("refused " + std::string(name));
  }
  void InputEnded() override { Note("ended"); }
  void SetReading(const LineCounter& reading) { reading_ = &reading; }

  std::string log;

 private:
  void Note(const std::string& event) {
    log += event;
    if (reading_ != nullptr) {
      log += " @";
      log += std::to_string(reading_->LinesRead());
    }
    log += "\n";
  }
  const LineCounter* reading_;
};

/// Each line scanned for an HTML listing, with what each piece of it is, among the events.
class MarkLog final : public ScannedLineListener {
 public:
  explicit MarkLog(EventLog& events) : events_(events) {}
  void LineScanned(const SourceLine& line, const LineMarks& marks) override {
    std::string& log = events_.log;
    log += "scanned ";
    log += std::to_string(line.number);
    log += ":";
    for (const TextMark& mark : marks.marks) {
      log += " ";
      log += std::to_string(mark.begin);
      log += "-";
      log += std::to_string(mark.end);
      log += "/";
      log += std::to_string(static_cast<int>(mark.style));
      if (mark.link_length > 0) {
        log += "=";
        log += marks.names.substr(mark.link, mark.link_length);
      }
    }
    log += "\n";
  }

 private:
  EventLog& events_;
};

/// What a scan gives: the entries with their lines, the events, and how it ended.
std::string Outcome(const SymbolTable& symbols, const EventLog& events, bool numbered,
                    int64_t lines_read) {
  std::string outcome = events.log;
  for (uint32_t id : symbols.SortedIdentifiers()) {
    outcome += symbols.Name(id);
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    for (uint32_t line; cursor.Next(line);) {
      outcome += ' ';
      outcome += std::to_string(line);
    }
    outcome += "\n";
  }
  outcome += "free ";
  outcome += std::to_string(symbols.Free());
  outcome += ", ";
  outcome += std::to_string(symbols.IdentifierCount());
  outcome += " identifiers, ";
  outcome += std::to_string(lines_read);
  outcome += " lines";
  if (!numbered) outcome += ", not numbered";
  if (symbols.Overflowed()) outcome += ", overflowed";
  return outcome;
}

struct Source {
  std::string main;
  std::string include;  // A.INC
  int dialect = 4;
};

/// A scan of MAIN.PAS as the run does it, on one thread or in pieces, into a table with the
/// shards that the run gives it.
/// With `marked`, as for an HTML listing: every line is scanned for its marks too.
std::string Scan(const Source& source, int64_t budget, int threads, PieceSizes sizes,
                 int64_t last_line = SymbolTable::kLastLine, bool marked = false) {
  MemoryFileSystem files;
  files.AddFile("MAIN.PAS", source.main);
  files.AddFile("A.INC", source.include);
  UpperTable upper;
  SourceStream stream(SourceStreamContext{files, upper, true}, "MAIN.PAS");
  SymbolTable symbols(budget, false, threads == 0 ? 1 : PieceScanShards(threads));
  for (std::string_view word : ReservedWords(source.dialect)) symbols.AddReserved(word);
  const TokenRules rules = DialectTokenRules(source.dialect);
  Tokenizer tokenizer(upper, rules);
  EventLog events;
  MarkLog marks(events);
  const KeywordTable keywords(source.dialect);
  if (threads == 0) {
    events.SetReading(stream);
    stream.AddListener(events);
    bool numbered;
    if (marked) {
      DeclarationSink sink(symbols, keywords, true);
      numbered = ScanSourceForDeclarations(stream, tokenizer, sink, symbols, last_line, &marks);
    } else {
      numbered = ScanSource(stream, tokenizer, symbols, last_line);
    }
    return Outcome(symbols, events, numbered, stream.LinesRead());
  }
  RunThreads run_threads(threads);
  PieceScan pieces(stream, upper, rules, run_threads, sizes);
  events.SetReading(pieces);
  const ScannedLines scanned{marks, keywords};
  bool numbered = pieces.Scan(events, tokenizer, symbols, last_line, marked ? &scanned : nullptr);
  return Outcome(symbols, events, numbered, pieces.LinesRead());
}

/// Random lines whose comments and strings run over many lines, so that pieces and parts
/// often begin inside them; with include directives and, rarely, a code 26. `plain`: names,
/// reserved words and include directives alone, so that most pieces are entered shard by
/// shard. `declaring`: with sections and headings too, so that names are declared.
std::string RandomLines(std::mt19937& random, int lines, bool with_includes, bool plain = false,
                        bool declaring = false) {
  static const char* const kWords[] = {
      "alpha ",
      "beta ",
      "Gamma1 ",
      "delta ",
      "epsilon_2 ",
      "q ",
      "a_rather_longer_name ",
      "zeta3 ",
      "begin ",
      "end; ",
      "{ open ",
      "} ",
      "(* old ",
      "*) ",
      "'str ",
      "' ",
      "// rest ",
      "'''",
      "&begin ",
      "&alpha ",
      "x:=y+z; ",
      "it's ",
      "\t",
      "{$I A.INC}",
      "{$I NONE.INC}",
      "\x1a",
  };
  static const char* const kDeclaring[] = {
      "var ",     "alpha, beta: ",   "integer; ",      "type ",   "T = ",
      "record ",  "procedure ",      "function ",      "(x: y) ", "const ",
      "c = 1; ",  "class ",          "property ",      "p: q ",   "read ",
      "unit u; ", "implementation ", "( red, blue ) ",
  };
  std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
  std::uniform_int_distribution<size_t> declaring_word(0, std::size(kDeclaring) - 1);
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int count = static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) {
      std::string_view chosen = declaring && random() % 2 == 0 ? kDeclaring[declaring_word(random)]
                                                               : kWords[word(random)];
      if (chosen.starts_with("{$I") && (!with_includes || random() % 6 != 0)) continue;
      if (chosen == "\x1a" && random() % 40 != 0) continue;
      if (plain && !chosen.starts_with("{$I") &&
          chosen.find_first_of("{}(*'/&\x1a") != std::string_view::npos) {
        continue;
      }
      // A string over lines opens with three quotes at a line's end.
      if (chosen == "'''" && i + 1 != count) continue;
      text += chosen;
    }
    text += random() % 2 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// Small pieces and parts, so that a source of a few hundred lines has many seams.
constexpr PieceSizes kSmallPieces{64, 512, 128, 0};

// Pieces and their parts, each tokenized from the state between tokens, give what the scan
// of each line in turn gives: the same entries, the same events in the same order, the same
// line counts, for the older dialects and dialect 5, on one thread and on several.
TEST(PieceScanTest, GivesWhatTheScanOfEachLineInTurnGives) {
  std::mt19937 random(424242);
  for (int round = 0; round < 40; ++round) {
    Source source{RandomLines(random, 200 + static_cast<int>(random() % 800), true),
                  RandomLines(random, 30, false), round % 2 == 0 ? 4 : 5};
    SCOPED_TRACE(round);
    const std::string one = Scan(source, kLargeBudget, 0, {});
    for (int threads : {1, 3, 8}) {
      EXPECT_EQ(Scan(source, kLargeBudget, threads, kSmallPieces), one) << threads << " threads";
    }
    EXPECT_EQ(Scan(source, kLargeBudget, 3, {}), one);
  }
}

// The budget stops the scan at the same identifier whichever part it falls in: inside a line
// or at its end (the reading then takes its one more step), in a part whose names would be
// entered at once and in one scanned again.
TEST(PieceScanTest, StopsAtTheSameIdentifierForEveryBudget) {
  std::mt19937 random(7);
  const Source source{RandomLines(random, 600, true), RandomLines(random, 20, false), 5};
  const std::string whole = Scan(source, kLargeBudget, 0, {});
  // The budget that the whole scan needs, read off its figures; from the least budget on,
  // which the reserved words alone exhaust.
  const int64_t end = kLargeBudget - std::stoll(whole.substr(whole.rfind("free ") + 5));
  int stops = 0;
  for (int64_t budget = 1; budget < end + 200; budget += 1 + end / 300) {
    SCOPED_TRACE(budget);
    const std::string one = Scan(source, budget, 0, {});
    stops += one.ends_with("overflowed");
    EXPECT_EQ(Scan(source, budget, 3, kSmallPieces), one);
  }
  EXPECT_GT(stops, 250);
}

// A line past the last that the table can number stops the scan where it stands, also when
// it falls inside a part.
TEST(PieceScanTest, StopsAtTheLineTheTableCannotNumber) {
  std::mt19937 random(99);
  const Source source{RandomLines(random, 400, true), RandomLines(random, 20, false), 4};
  for (int64_t last_line : {1, 2, 57, 130, 131, 399}) {
    SCOPED_TRACE(last_line);
    EXPECT_EQ(Scan(source, kLargeBudget, 3, kSmallPieces, last_line),
              Scan(source, kLargeBudget, 0, {}, last_line));
  }
}

// Pieces whose names are entered shard by shard side by side, and the pieces between them
// taken up in order, give the same entries and events, and the budget stops the scan at the
// same identifier, for every budget.
TEST(PieceScanTest, PiecesEnteredShardByShardGiveTheSame) {
  std::mt19937 random(2026);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    // Now and then a comment or a name written "&NAME", so that plain pieces and others mix.
    std::string main;
    for (int stretch = 0; stretch < 8; ++stretch) {
      main += RandomLines(random, 100, true, random() % 4 != 0);
    }
    const Source source{main, RandomLines(random, 30, false, true), round % 2 == 0 ? 4 : 5};
    EXPECT_EQ(Scan(source, kLargeBudget, 8, kSmallPieces), Scan(source, kLargeBudget, 0, {}));
  }
  const Source source{RandomLines(random, 800, true, true), RandomLines(random, 20, false, true),
                      5};
  const std::string whole = Scan(source, kLargeBudget, 0, {});
  const int64_t end = kLargeBudget - std::stoll(whole.substr(whole.rfind("free ") + 5));
  for (int64_t budget = 1; budget < end + 200; budget += 1 + end / 200) {
    SCOPED_TRACE(budget);
    EXPECT_EQ(Scan(source, budget, 8, kSmallPieces), Scan(source, budget, 0, {}));
  }
}

// A comment that opens in one piece and closes many pieces later is scanned again from the
// right state, and the names after it are entered as usual.
TEST(PieceScanTest, ACommentOverManyPiecesHidesItsNames) {
  std::string main = "first\r\n{\r\n";
  for (int line = 0; line < 200; ++line) main += "hidden words here\r\n";
  main += "} after\r\n";
  for (int line = 0; line < 50; ++line) main += "tail" + std::to_string(line % 3) + "\r\n";
  const Source source{main, "", 4};
  const std::string pieces = Scan(source, kLargeBudget, 3, kSmallPieces);
  EXPECT_EQ(pieces, Scan(source, kLargeBudget, 0, {}));
  EXPECT_EQ(pieces.find("HIDDEN"), std::string::npos);
  EXPECT_NE(pieces.find("AFTER 203"), std::string::npos);
}

// For an HTML listing every line is handed on, among the events, as the scan of each line in
// turn hands it on: each token marked, the declarations found in order over the pieces, the
// names linked as far as the budget let them in, the line read after a stop marked and not
// linked; also where a line lies past the last the table can number.
TEST(PieceScanTest, MarksEveryLineAsTheScanOfEachLineInTurn) {
  std::mt19937 random(1313);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const Source source{
        RandomLines(random, 300 + static_cast<int>(random() % 500), true, random() % 3 == 0, true),
        RandomLines(random, 30, false, false, true), round % 2 == 0 ? 4 : 5};
    const std::string one = Scan(source, kLargeBudget, 0, {}, SymbolTable::kLastLine, true);
    ASSERT_NE(one.find("/1"), std::string::npos) << "no declaration marked";
    for (int threads : {1, 3, 8}) {
      EXPECT_EQ(Scan(source, kLargeBudget, threads, kSmallPieces, SymbolTable::kLastLine, true),
                one)
          << threads << " threads";
    }
    EXPECT_EQ(Scan(source, kLargeBudget, 8, {}, SymbolTable::kLastLine, true), one);
  }
  const Source source{RandomLines(random, 500, true, false, true),
                      RandomLines(random, 20, false, false, true), 5};
  const std::string whole = Scan(source, kLargeBudget, 0, {});
  const int64_t end = kLargeBudget - std::stoll(whole.substr(whole.rfind("free ") + 5));
  for (int64_t budget = 1; budget < end + 200; budget += 1 + end / 150) {
    SCOPED_TRACE(budget);
    for (int threads : {3, 8}) {
      EXPECT_EQ(Scan(source, budget, threads, kSmallPieces, SymbolTable::kLastLine, true),
                Scan(source, budget, 0, {}, SymbolTable::kLastLine, true));
    }
  }
  for (int64_t last_line : {1, 57, 131}) {
    SCOPED_TRACE(last_line);
    EXPECT_EQ(Scan(source, kLargeBudget, 3, kSmallPieces, last_line, true),
              Scan(source, kLargeBudget, 0, {}, last_line, true));
  }
}

}  // namespace
}  // namespace quillmark
