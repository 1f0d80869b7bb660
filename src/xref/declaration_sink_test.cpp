/*
 * Checks what the declaration sink marks and links on a line, and which names it enters in the
 * symbol table. A line goes through StartLine, the tokenizer's scan and EndLine, and only then are
 * its marks read, as strings to compare. Two tests run on a table with marks and on one without,
 * since names reach the first at the line's end and the second during the scan. The last two build
 * their budgets from a measured cost, so that the budget runs low at a chosen name.
 */
#include "xref/declaration_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tokenizer/reserved_words.h"
#include "tokenizer/tokenizer.h"
#include "tokenizer/tokenizer_test_support.h"

namespace quillmark {
namespace {

/// The marks of a line as "style text [-> link]".
std::vector<std::string> Describe(std::string_view line, const LineMarks& marks) {
  // Indexed by the numeric value of MarkStyle, so the strings must stay in the order of its
  // enumerators.
  static constexpr const char* kStyles[] = {"name",   "declaration", "reserved", "comment",
                                            "string", "number",      "file"};
  std::vector<std::string> described;
  for (const TextMark& mark : marks.marks) {
    std::string text = std::string(kStyles[static_cast<int>(mark.style)]) + " " +
                       std::string(line.substr(mark.begin, mark.end - mark.begin));
    if (mark.link_length > 0)
      text += " -> " + std::string(marks.names.substr(mark.link, mark.link_length));
    described.push_back(text);
  }
  return described;
}

// The sink holds references to `symbols` and `keywords`, so both are declared, and thus built,
// before it.
struct SinkRun {
  explicit SinkRun(int64_t budget = int64_t{1} << 30, bool marks = false, int dialect = 4)
      : symbols(budget, marks),
        keywords(Dialect(dialect)),
        tokenizer(upper, Dialect(dialect).Rules()) {
    for (std::string_view word : ReservedWords(Dialect(dialect))) symbols.AddReserved(word);
  }
  /// Scans one line; gives EndLine's answer.
  bool Line(int64_t number, std::string_view text, bool enter = true) {
    // Kept in a member because the sink holds a view of the line until EndLine, and Marks() cuts
    // the token texts from it afterwards.
    padded = std::make_unique<PaddedLine>(text);
    sink.StartLine(number, padded->View(), enter);
    tokenizer.ScanLine(padded->View(), sink);
    return sink.EndLine();
  }
  std::vector<std::string> Marks() { return Describe(padded->View(), sink.Marks()); }

  SymbolTable symbols;
  KeywordTable keywords;
  DeclarationSink sink{symbols, keywords, true};
  UpperTable upper;
  Tokenizer tokenizer;
  std::unique_ptr<PaddedLine> padded;
};

TEST(DeclarationSinkTest, MarksEachTokenOfTheLineAndLinksTheNamesEntered) {
  for (bool table_marks : {false, true}) {
    SCOPED_TRACE(table_marks);
    SinkRun run(int64_t{1} << 30, table_marks);
    EXPECT_TRUE(run.Line(1, "var Total: Integer; begin { c } s := 'x' + $1F; n := 12 end."));
    // The marks must be the same for both tables. Punctuation such as ":" and ":=" gets no mark.
    EXPECT_EQ(run.Marks(),
              (std::vector<std::string>{"reserved var", "declaration Total -> TOTAL",
                                        "name Integer -> INTEGER", "reserved begin",
                                        "comment { c }", "name s -> S", "string 'x'", "number $1F",
                                        "name n -> N", "number 12", "reserved end"}));
    run.symbols.Flush();
    // Total, Integer, s and n; reserved words are not counted.
    EXPECT_EQ(run.symbols.IdentifierCount(), 4);
  }
}

TEST(DeclarationSinkTest, AReservedWordWrittenWithAnAmpersandIsANameThatCanBeDeclared) {
  for (bool table_marks : {false, true}) {
    SCOPED_TRACE(table_marks);
    SinkRun run(int64_t{1} << 30, table_marks, 5);
    EXPECT_TRUE(run.Line(1, "var &begin: Integer;"));
    EXPECT_TRUE(run.Line(2, "begin &begin := 1 end;"));
    EXPECT_EQ(run.Marks(), (std::vector<std::string>{"reserved begin", "name &begin -> BEGIN",
                                                     "number 1", "reserved end"}));
    run.symbols.Flush();
    EXPECT_EQ(run.symbols.IdentifierCount(), 2);
    if (!table_marks) continue;
    for (uint32_t id : run.symbols.SortedIdentifiers()) {
      if (run.symbols.Name(id) != "BEGIN") continue;
      auto lines = run.symbols.Lines(id);
      uint32_t line = 0;
      bool declared = false;
      ASSERT_TRUE(lines.Next(line, declared));
      EXPECT_EQ(line, 1u);
      EXPECT_TRUE(declared);
      ASSERT_TRUE(lines.Next(line, declared));
      EXPECT_EQ(line, 2u);
      EXPECT_FALSE(declared);
      EXPECT_TRUE(run.symbols.Used(id));
    }
  }
}

/// What dialect 4's reserved words take of a table's budget, and what a four-letter name adds.
std::pair<int64_t, int64_t> ReservedAndNameCost() {
  SymbolTable probe(int64_t{1} << 30);
  for (std::string_view word : ReservedWords(Dialect(4))) probe.AddReserved(word);
  const int64_t reserved = probe.BytesUsed();
  // Four letters, like the names in the tests below, so that the measured cost fits them.
  probe.Add("AAAA", 1);
  probe.Flush();
  return {reserved, probe.BytesUsed() - reserved};
}

TEST(DeclarationSinkTest, NamesAfterAFullTableAndOnALineNotEnteredHaveNoLinks) {
  const auto [reserved, cost] = ReservedAndNameCost();
  // Room for two names before the reserve is reached.
  SinkRun run(reserved + SymbolTable::kReserve + cost + cost / 2);
  // The budget leaves one and a half names above the reserve: aaaa leaves half, bbbb goes below it
  // but is still entered, and cccc comes too late.
  EXPECT_FALSE(run.Line(1, "aaaa bbbb cccc"));
  EXPECT_TRUE(run.sink.StoppedInsideLine());
  EXPECT_EQ(run.Marks(),
            (std::vector<std::string>{"name aaaa -> AAAA", "name bbbb -> BBBB", "name cccc"}));
  // A line read after the stop is marked, never entered.
  EXPECT_TRUE(run.Line(2, "var dddd: eeee;", false));
  // The finder still sees every token of a line not entered, so dddd is known as declared, without
  // a link.
  EXPECT_EQ(run.Marks(),
            (std::vector<std::string>{"reserved var", "declaration dddd", "name eeee"}));
  run.symbols.Flush();
  EXPECT_EQ(run.symbols.IdentifierCount(), 2);
}

TEST(DeclarationSinkTest, AStopAtTheLinesLastIdentifierIsNoStopInsideIt) {
  const auto [reserved, cost] = ReservedAndNameCost();
  SinkRun run(reserved + SymbolTable::kReserve + cost / 2);
  // Half a name of room is spent by aaaa, which ends at 6, the line's size, so no bytes are left
  // after the stop.
  EXPECT_FALSE(run.Line(1, "  aaaa"));
  EXPECT_FALSE(run.sink.StoppedInsideLine());
}

}  // namespace
}  // namespace quillmark
