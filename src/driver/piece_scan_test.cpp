#include "driver/piece_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "declarations/keywords.h"
#include "driver/scan_source.h"
#include "listing/html_listing_pieces.h"
#include "platform/memory_file_system.h"
#include "platform/string_sink.h"
#include "source/listener_pair.h"
#include "tokenizer/reserved_words.h"

namespace quillmark {
namespace {

constexpr int64_t kLargeBudget = int64_t{1} << 30;

/// Every event of the reading, in order, with the line count the listener sees.
class EventLog final : public SourceListener {
 public:
  explicit EventLog(const LineCounter* reading = nullptr) : reading_(reading) {}
  /// A console that lists no dots: where the source is listed.
  bool ListensToLines() const override { return lines_; }
  void IgnoreLines() { lines_ = false; }
  /// Each event is noted with the bytes of `listing` written before it too.
  void SetListing(const std::shared_ptr<std::string>& text, const OutputFile& out) {
    listing_text_ = text;
    listing_out_ = &out;
  }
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
    if (listing_out_ != nullptr) {
      log += " after ";
      log += std::to_string(listing_text_->size() + listing_out_->Buffered());
    }
    log += "\n";
  }
  const LineCounter* reading_;
  std::shared_ptr<std::string> listing_text_;
  const OutputFile* listing_out_ = nullptr;
  bool lines_ = true;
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

/// MAIN.PAS and A.INC as a run reads them, and the table it enters them into, with the
/// shards that the run gives it on `threads` threads (0: the scan of each line in turn).
struct ScanSetup {
  ScanSetup(const Source& source, int64_t budget, int threads)
      : stream(SourceStreamContext{Files(source), upper, true}, "MAIN.PAS"),
        symbols(budget, false, threads == 0 ? 1 : PieceScanShards(threads)),
        rules(Dialect(source.dialect).Rules()),
        tokenizer(upper, rules) {
    for (std::string_view word : ReservedWords(Dialect(source.dialect))) symbols.AddReserved(word);
  }
  MemoryFileSystem& Files(const Source& source) {
    files.AddFile("MAIN.PAS", source.main);
    files.AddFile("A.INC", source.include);
    return files;
  }

  MemoryFileSystem files;
  UpperTable upper;
  SourceStream stream;
  SymbolTable symbols;
  TokenRules rules;
  Tokenizer tokenizer;
};

/// A scan of MAIN.PAS as the run does it, on one thread or in pieces.
std::string Scan(const Source& source, int64_t budget, int threads, PieceSizes sizes,
                 int64_t last_line = SymbolTable::kLastLine) {
  ScanSetup run(source, budget, threads);
  EventLog events;
  if (threads == 0) {
    events.SetReading(run.stream);
    run.stream.AddListener(events);
    bool numbered = ScanSource(run.stream, run.tokenizer, run.symbols, last_line);
    return Outcome(run.symbols, events, numbered, run.stream.LinesRead());
  }
  RunThreads run_threads(threads);
  PieceScan pieces(run.stream, run.upper, run.rules, run_threads, sizes);
  events.SetReading(pieces);
  bool numbered = pieces.Scan(events, run.tokenizer, run.symbols, last_line);
  return Outcome(run.symbols, events, numbered, pieces.LinesRead());
}

/// A scan for an HTML listing of the lines scanned, as the run does it on one thread or in
/// pieces: the scan's outcome, the events with the listing's bytes written before each, and
/// the listing. Small pages and a narrow width, so that lines wrap and pages break often.
std::string ScanListed(const Source& source, int64_t budget, int threads, PieceSizes sizes,
                       int64_t last_line = SymbolTable::kLastLine) {
  ScanSetup run(source, budget, threads);
  const KeywordTable keywords(Dialect(source.dialect));
  auto text = std::make_shared<std::string>();
  OutputFile out(std::make_unique<StringSink>(text));
  HtmlListingPages pages(out, 20, 60, HtmlTargets{true, true, true}, HtmlPageSize{20, 60, 4});
  pages.printed_date = "today";
  const LineLayout layout{true, 60, 4, false};
  HtmlListingLines lines(pages, layout);
  const CountryInfo country;
  HtmlSourceListing listing(pages, lines, country, true, true);
  EventLog events;
  events.SetListing(text, out);
  events.IgnoreLines();
  bool numbered;
  int64_t lines_read;
  if (threads == 0) {
    events.SetReading(run.stream);
    // The listing is told first.
    run.stream.AddListener(listing);
    run.stream.AddListener(events);
    DeclarationSink sink(run.symbols, keywords, true);
    numbered = ScanSourceForDeclarations(run.stream, run.tokenizer, sink, run.symbols, last_line,
                                         &listing);
    lines_read = run.stream.LinesRead();
  } else {
    RunThreads run_threads(threads);
    PieceScan pieces(run.stream, run.upper, run.rules, run_threads, sizes);
    events.SetReading(pieces);
    HtmlListingPieces listing_pieces(pages, listing, layout, country, true);
    const ScannedLines scanned{listing_pieces, keywords};
    numbered = pieces.Scan(events, run.tokenizer, run.symbols, last_line, &scanned);
    lines_read = pieces.LinesRead();
  }
  // Where the listing stands after the scan, as the report goes on from there.
  pages.NewPage("end");
  out.Flush();
  return Outcome(run.symbols, events, numbered, lines_read) + "\n" + *text;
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
constexpr PieceSizes kSmallPieces{64, 512, 128, 0, 3};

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

// For an HTML listing the scan in pieces writes what the scan of each line in turn writes:
// each token marked, the declarations found in order over the pieces, the names linked as
// far as the budget let them in, the line read after a stop marked and not linked, the lines
// wrapped and the pages broken in the same places, and the other listeners told of each
// event where the listing stands the same; also where a line lies past the last the table
// can number.
TEST(PieceScanTest, ListsInHtmlWhatTheScanOfEachLineInTurnLists) {
  std::mt19937 random(1313);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const Source source{
        RandomLines(random, 300 + static_cast<int>(random() % 500), true, random() % 3 == 0, true),
        RandomLines(random, 30, false, false, true), round % 2 == 0 ? 4 : 5};
    const std::string one = ScanListed(source, kLargeBudget, 0, {});
    ASSERT_NE(one.find("class=d"), std::string::npos) << "no declaration marked";
    for (int threads : {1, 3, 8}) {
      EXPECT_EQ(ScanListed(source, kLargeBudget, threads, kSmallPieces), one)
          << threads << " threads";
    }
    EXPECT_EQ(ScanListed(source, kLargeBudget, 8, {}), one);
  }
  const Source source{RandomLines(random, 500, true, false, true),
                      RandomLines(random, 20, false, false, true), 5};
  const std::string whole = Scan(source, kLargeBudget, 0, {});
  const int64_t end = kLargeBudget - std::stoll(whole.substr(whole.rfind("free ") + 5));
  for (int64_t budget = 1; budget < end + 200; budget += 1 + end / 150) {
    SCOPED_TRACE(budget);
    const std::string one = ScanListed(source, budget, 0, {});
    for (int threads : {3, 8}) EXPECT_EQ(ScanListed(source, budget, threads, kSmallPieces), one);
  }
  for (int64_t last_line : {1, 57, 131}) {
    SCOPED_TRACE(last_line);
    EXPECT_EQ(ScanListed(source, kLargeBudget, 3, kSmallPieces, last_line),
              ScanListed(source, kLargeBudget, 0, {}, last_line));
  }
}

}  // namespace
}  // namespace quillmark
