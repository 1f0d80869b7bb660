#include "xref/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_test_support.h"
#include "tokenizer/reserved_words.h"

namespace quillmark {
namespace {

constexpr int64_t kLargeBudget = int64_t{1} << 30;

/// Each identifier entered, in sorted order, as "NAME line line ...".
std::vector<std::string> Entries(const SymbolTable& symbols) {
  std::vector<std::string> entries;
  for (uint32_t id : symbols.SortedIdentifiers()) {
    std::string entry(symbols.Name(id));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    for (uint32_t line; cursor.Next(line);) {
      entry += ' ';
      entry += std::to_string(line);
    }
    entries.push_back(entry);
  }
  return entries;
}

/// A run of the scan over memory files, set up as the driver does it: the dialect's reserved
/// words first, then one NextChar, then ScanSource.
struct ScanRun {
  explicit ScanRun(int dialect = 4, int64_t budget = kLargeBudget)
      : harness(true, false), symbols(budget) {
    for (std::string_view word : ReservedWords(dialect)) symbols.EnterSymbol(word, true, 0);
  }
  std::vector<std::string> Scan(std::string source) {
    SourceReader& reader = harness.Open(std::move(source));
    reader.NextChar();
    Scanner scanner(reader, symbols);
    scanner.ScanSource();
    return Entries(symbols);
  }
  ReaderHarness harness;
  SymbolTable symbols;
};

struct ScanCase {
  const char* label;
  std::string source;
  std::vector<std::string> entries;
};

class ScannerTest : public testing::TestWithParam<ScanCase> {};

/// Upper-casing where a national letter becomes an ASCII one, as the dotless i of Turkish
/// (code 253 in its code page) becomes "I": identifiers are then read a byte at a time.
UpperTable DotlessIUpperTable() {
  LocaleFacts facts;
  facts.upper_high[253 - 128] = 'I';
  return UpperTable(facts);
}

TEST_P(ScannerTest, EntersTheseIdentifiers) {
  const ScanCase& c = GetParam();
  for (bool national : {false, true}) {
    SCOPED_TRACE(national);
    ScanRun run;
    if (national) run.harness.upper = DotlessIUpperTable();
    EXPECT_EQ(run.Scan(c.source), c.entries);
    EXPECT_EQ(run.harness.reader->CurrentChar(), SourceReader::kEndOfInput);
  }
}

TEST(ScannerNationalTest, ALetterThatUpperCasesToASCIIGoesOnAnIdentifier) {
  ScanRun run;
  run.harness.upper = DotlessIUpperTable();
  EXPECT_EQ(run.Scan("d\xfdr DIR\r\nx\xfd"), (std::vector<std::string>{"DIR 1", "XI 2"}));
}

const std::string kStem(254, 'L');

INSTANTIATE_TEST_SUITE_P(
    Sources, ScannerTest,
    testing::Values(
        ScanCase{"empty_source", "", {}},
        ScanCase{"hex_constant_skipped_whole", "x1 := $1F;", {"X1 1"}},
        ScanCase{"hex_stops_at_a_non_hex_letter", "$1FG", {"G 1"}},
        ScanCase{"exponent_after_digit", "1E5", {"E5 1"}},
        ScanCase{"exponent_after_fraction", "2.5E3", {"E3 1"}},
        ScanCase{"letters_after_digits", "12AB", {"AB 1"}},
        ScanCase{"character_code_in_hex", "#$0D", {}},
        ScanCase{"doubled_quote_inside_string", "'Don''t' a", {"A 1"}},
        ScanCase{"empty_string", "'' b", {"B 1"}},
        ScanCase{"string_of_one_quote", "'''' c", {"C 1"}},
        ScanCase{"paren_comment", "(* a *) b", {"B 1"}},
        ScanCase{"brace_comment", "{ a } b", {"B 1"}},
        ScanCase{"brace_does_not_close_paren_comment", "(* a } b *) c", {"C 1"}},
        ScanCase{"star_paren_does_not_close_brace", "{ a *) b } c", {"C 1"}},
        ScanCase{"paren_star_paren_opens_only", "(*) a *) b", {"B 1"}},
        ScanCase{"stars_before_close", "(*a**)b", {"B 1"}},
        ScanCase{"paren_without_star", "( a )", {"A 1"}},
        ScanCase{"string_runs_across_lines", "x := 'abc\r\ny z\r\n' w", {"W 3", "X 1"}},
        ScanCase{"comment_runs_across_lines", "{ a\r\nb } c\r\n(* d\r\ne *) f", {"C 2", "F 4"}},
        ScanCase{"identifier_at_end_of_line", "a\r\nb", {"A 1", "B 2"}},
        // The blank between lines parts what would otherwise be read as one token.
        ScanCase{"paren_at_end_of_line_opens_nothing", "x (\r\n* a", {"A 2", "X 1"}},
        ScanCase{"star_at_end_of_line_does_not_close", "(* a *\r\n) b *) c", {"C 2"}},
        ScanCase{"quotes_either_side_of_a_line_end", "'a'\r\n'b' c", {"C 2"}},
        ScanCase{"doubled_quote_before_a_line_end", "'a''\r\nb' c", {"C 2"}},
        ScanCase{"tokens_after_a_comment_across_lines",
                 "{\r\n} a (*\r\n*) b 'x\r\n' c",
                 {"A 2", "B 3", "C 4"}},
        ScanCase{"identifier_before_empty_line", "a\r\n\r\nb", {"A 1", "B 3"}},
        ScanCase{"underscore_names", "_ A_1", {"A_1 1", "_ 1"}},
        ScanCase{"case_does_not_matter", "WriteLn writeln\r\nWRITELN", {"WRITELN 1 2"}},
        ScanCase{"one_reference_per_line", "a a a\r\nb\r\na", {"A 1 3", "B 2"}},
        ScanCase{"reserved_words_skipped", "begin Begin BEGIN x END", {"X 1"}},
        // Names of a word of eight characters and more are hashed as they are read; the
        // reserved words, entered by name, must still be found.
        ScanCase{"long_reserved_words_skipped",
                 "function FUNCTION1 procedure implementation Implementation_",
                 {"FUNCTION1 1", "IMPLEMENTATION_ 1"}},
        ScanCase{"names_of_whole_words_merge",
                 "abcdefgh abcdefghijklmnop\r\nABCDEFGH AbcdefghIjklmnop",
                 {"ABCDEFGH 1 2", "ABCDEFGHIJKLMNOP 1 2"}},
        ScanCase{"national_letter_separates", "a\xe9z", {"A 1", "Z 1"}},
        ScanCase{"tab_separates", "a\tb", {"A 1", "B 1"}},
        // Gaps of sixteen characters and more, and tokens on either side of such a step.
        ScanCase{"long_gaps_between_tokens",
                 "a" + std::string(40, ' ') + "b" + std::string(15, '.') + "{c}" +
                     std::string(16, '-') + "d " + std::string(31, '9') + "\r\n" +
                     std::string(16, ' ') + "e",
                 {"A 1", "B 1", "D 1", "E 2"}},
        ScanCase{"names_distinct_in_255th_character",
                 kStem + "A " + kStem + "B " + kStem + "AQ",
                 {kStem + "A 1", kStem + "B 1"}},
        ScanCase{"names_cut_at_255_characters_merge_across_lines",
                 kStem + "AQQQQQQQQ\r\n" + kStem + "A",
                 {kStem + "A 1 2"}},
        // At the end of input every token ends.
        ScanCase{"open_string_at_end", "a 'b c", {"A 1"}},
        ScanCase{"open_brace_comment_at_end", "a { b", {"A 1"}},
        ScanCase{"open_paren_comment_at_end", "a (* b *", {"A 1"}},
        ScanCase{"paren_at_end", "a (", {"A 1"}}),
    [](const testing::TestParamInfo<ScanCase>& param_info) { return param_info.param.label; });

TEST(ScannerDialectTest, ReservedWordsDependOnTheDialect) {
  const std::string source = "unit uses begin";
  EXPECT_EQ(ScanRun(1).Scan(source), (std::vector<std::string>{"UNIT 1", "USES 1"}));
  EXPECT_EQ(ScanRun(4).Scan(source), std::vector<std::string>{});
}

TEST(ScannerIncludeTest, LinesFromIncludeFilesAndDirectivesInStrings) {
  ScanRun run;
  run.harness.files.AddFile("D.PAS", "inc\r\n");
  run.harness.files.AddFile("S.PAS", "str\r\n");
  // The identifier after the directive ends line 1; the include file's line is line 2. A
  // directive inside a string is followed by the reader, though the scanner skips it.
  EXPECT_EQ(run.Scan("{$I D} last\r\ns := '{$I S}';\r\n"),
            (std::vector<std::string>{"INC 2", "LAST 1", "S 3", "STR 4"}));
}

TEST(ScannerBudgetTest, StopsBeforeTheTokenWhenTheBudgetRunsLow) {
  // What one new four-letter identifier costs.
  SymbolTable probe(kLargeBudget);
  probe.EnterSymbol("AAAA", false, 1);
  const int64_t cost = probe.BytesUsed();

  ScanRun sizing;
  const int64_t reserved = sizing.symbols.BytesUsed();
  // After the first name more than 100 bytes are left, after the second less.
  ScanRun run(4, reserved + Scanner::kMemoryReserve + cost + cost / 2);
  EXPECT_EQ(run.Scan("aaaa\r\nbbbb\r\ncccc\r\ndddd\r\n"),
            (std::vector<std::string>{"AAAA 1", "BBBB 2"}));
  EXPECT_LE(run.symbols.Free(), Scanner::kMemoryReserve);
  // The reader stopped inside the input: the line after BBBB was taken, no more.
  EXPECT_EQ(run.harness.reader->LinesRead(), 3);
  EXPECT_NE(run.harness.reader->CurrentChar(), SourceReader::kEndOfInput);

  // Inside a line the scan stops right after the identifier: the next line is not taken.
  ScanRun within_line(4, reserved + Scanner::kMemoryReserve + cost + cost / 2);
  EXPECT_EQ(within_line.Scan("aaaa bbbb cccc\r\ndddd\r\n"),
            (std::vector<std::string>{"AAAA 1", "BBBB 1"}));
  EXPECT_EQ(within_line.harness.reader->LinesRead(), 1);
  EXPECT_EQ(within_line.harness.reader->CurrentChar(), ' ');
}

}  // namespace
}  // namespace quillmark
