/*
 * Feeds small Pascal sources to the tokenizer and compares what its sinks receive with lists
 * written by hand. ScanSource cuts a source into lines and passes them in order to one Tokenizer,
 * which carries an open string or comment over to the next line, so independent sources need a
 * fresh Tokenizer. IdentifierSink records the names with their line numbers, and Entries then
 * drops the reserved words and folds the rest into sorted text that can be compared. Several tests
 * repeat their sources with a case map that forces reading a byte at a time, so both ways of
 * scanning must agree. Tests of the state between lines, of stopping and of token spans call
 * ScanLine themselves.
 */
#include "tokenizer/tokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tokenizer/reserved_words.h"
#include "tokenizer/tokenizer_test_support.h"

namespace quillmark {
namespace {

/// Keeps each identifier with the number of its line.
struct IdentifierSink {
  // Asks the tokenizer for identifiers alone. OtherToken must exist for the template all the same,
  // and here a call to it is a failure.
  static constexpr bool kEveryToken = false;
  char* NameRoom() { return room; }
  // Checks that the name was written into the room this sink lent and that the hash delivered with
  // it equals one computed afresh from the name. The name is copied into a string because the same
  // room is lent again for later identifiers.
  bool Identifier(const Token& token) {
    EXPECT_EQ(token.name.data(), room);
    EXPECT_EQ(token.hash, HashName(token.name)) << token.name;
    found.emplace_back(std::string(token.name), line);
    // The identifier was appended just above, so its index is the size less one. Entries looks it
    // up by that index, since the same name may occur both with and without "&".
    if (token.escaped) escaped.insert(found.size() - 1);
    // False asks the tokenizer to stop. With stop_after 2 the first identifier gives 1 < 2 and the
    // scan goes on; the second gives 2 < 2 and it stops.
    return stop_after == 0 || found.size() < stop_after;
  }
  void OtherToken(const Token&) { ADD_FAILURE() << "only identifiers are wanted"; }

  char room[kNameRoom];
  // Starts at 0 and is raised before each line is scanned, so the first line counts as 1. A test
  // that calls ScanLine directly leaves it at 0.
  int line = 0;
  size_t stop_after = 0;  // the identifiers after which the sink stops the scan; 0: none
  std::vector<std::pair<std::string, int>> found;
  std::set<size_t> escaped;  // the identifiers of `found` written "&NAME"
};

/// Scans a whole source line by line; true when every line was scanned to its end.
bool ScanSource(Tokenizer& tokenizer, std::string_view source, IdentifierSink& sink) {
  for (const std::string& text : CutLines(source)) {
    ++sink.line;
    PaddedLine line(text);
    // A line that was not scanned to its end ends the whole source: later lines are neither
    // scanned nor counted.
    if (!tokenizer.ScanLine(line.View(), sink)) return false;
  }
  return true;
}

/// Each identifier found, reserved words of `dialect` left out (unless written "&NAME"), in
/// sorted order as "NAME line line ...": the lines once each, as the cross-reference keeps them.
std::vector<std::string> Entries(const IdentifierSink& sink, int dialect = 4) {
  // The tokenizer hands over reserved words like other names, so they are sifted out here. The
  // dialect given must therefore suit the rules the source was scanned with; the default 4 goes
  // with the older ones.
  std::vector<std::string_view> words = ReservedWords(Dialect(dialect));
  std::set<std::string_view> reserved(words.begin(), words.end());
  std::map<std::string, std::vector<int>> lines;
  for (size_t k = 0; k < sink.found.size(); ++k) {
    const auto& [name, line] = sink.found[k];
    // In "&begin := &End + begin" the first BEGIN is kept because its index is in `escaped`, while
    // the last one is dropped as a reserved word.
    if (reserved.contains(name) && !sink.escaped.contains(k)) continue;
    std::vector<int>& at = lines[name];
    if (at.empty() || at.back() != line) at.push_back(line);
  }
  std::vector<std::string> entries;
  // The map goes in byte order, and expected lists must be written the same way: "A_1" comes
  // before "_", and names that start with a byte above 127 come after those that start with an
  // ASCII letter.
  for (const auto& [name, at] : lines) {
    std::string entry = name;
    for (int line : at) {
      entry += ' ';
      entry += std::to_string(line);
    }
    entries.push_back(entry);
  }
  return entries;
}

/// Upper-casing where a national letter becomes an ASCII one, as the dotless i of Turkish
/// (code 253 in its code page) becomes "I": identifiers are then read a byte at a time.
UpperTable DotlessIUpperTable() {
  LocaleFacts facts;
  // The table covers codes 128 to 255 and is indexed by the code less 128, so code 253 is entry
  // 125.
  facts.upper_high[253 - 128] = 'I';
  return UpperTable(facts);
}

// One source with the entries it must give, written exactly as Entries returns them: upper case,
// sorted, each name followed by its lines.
struct ScanCase {
  // Becomes part of the test's name in the parameterized suites, so it must be unique within its
  // suite and hold only letters, digits and underscores, as GoogleTest requires.
  const char* label;
  std::string source;
  std::vector<std::string> entries;
};

class TokenizerTest : public testing::TestWithParam<ScanCase> {};

// Runs each source with the built-in case map and again with the one that rules out the
// sixteen-byte steps. One list of entries serves both because no source here holds byte 253, the
// one that map turns into a letter.
TEST_P(TokenizerTest, FindsTheseIdentifiers) {
  const ScanCase& c = GetParam();
  for (bool national : {false, true}) {
    SCOPED_TRACE(national);
    UpperTable upper = national ? DotlessIUpperTable() : UpperTable();
    // Built anew for each pass: a case such as "a 'b c" leaves a string open, which would swallow
    // the start of the next pass.
    Tokenizer tokenizer(upper);
    IdentifierSink sink;
    EXPECT_TRUE(ScanSource(tokenizer, c.source, sink));
    EXPECT_EQ(Entries(sink), c.entries);
  }
}

// Byte 253 must count as a letter and also be stored as "I". "d\xfdr" then becomes DIR and merges
// with the plain "DIR" beside it, and "x\xfd" becomes XI; were the byte a separator, D, R and X
// would appear instead.
TEST(TokenizerNationalTest, ALetterThatUpperCasesToASCIIGoesOnAnIdentifier) {
  UpperTable upper = DotlessIUpperTable();
  Tokenizer tokenizer(upper);
  IdentifierSink sink;
  ScanSource(tokenizer, "d\xfdr DIR\r\nx\xfd", sink);
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"DIR 1", "XI 2"}));
}

// One more letter makes 255 characters, the longest name kept. So stem+"A" and stem+"B" stay apart
// in their last character, while stem+"AQ" loses its Q and merges with stem+"A".
const std::string kStem(254, 'L');

// Wrong readings show up as extra or missing names. If "1E5" were split, E5 would appear; if the
// star of "(*)" both opened and closed, A would appear in "(*) a *) b". In "'a''" at a line end
// the two last quotes are a doubled quote, so the string stays open and B on the next line is
// text.
INSTANTIATE_TEST_SUITE_P(
    Sources, TokenizerTest,
    testing::Values(
        ScanCase{"empty_source", "", {}},
        ScanCase{"hex_constant_skipped_whole", "x1 := $1F;", {"X1 1"}},
        ScanCase{"hex_stops_at_a_non_hex_letter", "$1FG", {"G 1"}},
        // A number with an exponent is one number: E5 and E3 are in no source.
        ScanCase{"exponent_after_digit", "1E5", {}},
        ScanCase{"exponent_after_fraction", "2.5E3", {}},
        ScanCase{"exponent_forms", "x := 2.5E+10 * 1.0e-6 + 1e03 + 1.e5", {"X 1"}},
        ScanCase{"letter_e_without_digits_is_a_name", "1E + 2e", {"E 1"}},
        ScanCase{
            "field_after_a_name_with_digits", "rec1.e5 := r.e2", {"E2 1", "E5 1", "R 1", "REC1 1"}},
        ScanCase{"range_before_a_name", "1..e5", {"E5 1"}},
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
        // The line break parts what would otherwise be read as one token.
        ScanCase{"paren_at_end_of_line_opens_nothing", "x (\r\n* a", {"A 2", "X 1"}},
        ScanCase{"star_at_end_of_line_does_not_close", "(* a *\r\n) b *) c", {"C 2"}},
        ScanCase{"quotes_either_side_of_a_line_end", "'a'\r\n'b' c", {"C 2"}},
        ScanCase{"doubled_quote_before_a_line_end", "'a''\r\nb' c", {"C 2"}},
        ScanCase{"tokens_after_a_comment_across_lines",
                 "{\r\n} a (*\r\n*) b 'x\r\n' c",
                 {"A 2", "B 3", "C 4"}},
        ScanCase{"identifier_before_empty_line", "a\r\n\r\nb", {"A 1", "B 3"}},
        ScanCase{
            "comment_across_empty_lines", "(* a\r\n\r\n\r\n*) b { c\r\n\r\n} d", {"B 4", "D 6"}},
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
                 std::string("a") + std::string(40, ' ') + std::string("b") + std::string(15, '.') +
                     "{c}" + std::string(16, '-') + std::string("d ") + std::string(31, '9') +
                     "\r\n" + std::string(16, ' ') + "e",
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
        ScanCase{"paren_at_end", "a (", {"A 1"}},
        // "//" starts a comment that ends with its line, in every dialect.
        ScanCase{"slashes_comment_to_the_line_end", "a; // don't b\r\nc", {"A 1", "C 2"}},
        ScanCase{"slash_alone_divides", "a / b/c", {"A 1", "B 1", "C 1"}},
        ScanCase{"slashes_inside_strings_and_comments",
                 "'//' a { // } b (* // *) c",
                 {"A 1", "B 1", "C 1"}},
        ScanCase{"slashes_comment_opens_nothing", "// { (* '\r\nd", {"D 2"}},
        ScanCase{"slashes_split_by_a_line_end", "e /\r\n/ f", {"E 1", "F 2"}},
        ScanCase{"slashes_after_sixteen_bytes", std::string(20, '.') + "g//h", {"G 1"}}),
    [](const testing::TestParamInfo<ScanCase>& param_info) { return param_info.param.label; });

/// A case mapping of UTF-8 characters as a locale gives it: ü and é have capitals, ß none.
char32_t TestUtf8Upper(char32_t c) {
  switch (c) {
    case U'\u00fc':
      return U'\u00dc';
    case U'\u00e9':
      return U'\u00c9';
    // Characters without a capital come back unchanged, which is how ß stays as it is. Both mapped
    // letters take two bytes in UTF-8 before and after, so ü, C3 BC, becomes Ü, C3 9C.
    default:
      return c;
  }
}

/// The case map of a UTF-8 locale: bytes from 128 up left alone, characters mapped.
UpperTable Utf8UpperTable() {
  LocaleFacts facts;
  facts.utf8_upper = &TestUtf8Upper;
  return UpperTable(facts);
}

// A fixture of its own keeps the two lists of cases apart: a TEST_P runs with all the values given
// to its fixture, and the older cases expect other readings of the same text.
class ObjectPascalTokenizerTest : public testing::TestWithParam<ScanCase> {};

// The rules of dialect 5, with its reserved words, in the C locale (bytes beyond ASCII kept
// as they are), with the sixteen-byte steps and without them.
TEST_P(ObjectPascalTokenizerTest, FindsTheseIdentifiers) {
  const ScanCase& c = GetParam();
  for (bool national : {false, true}) {
    SCOPED_TRACE(national);
    // With either map the bytes of the UTF-8 names in these cases stay as written, so "ü" is
    // expected in its small form even inside an upper-cased name.
    UpperTable upper = national ? DotlessIUpperTable() : UpperTable(LocaleFacts{});
    Tokenizer tokenizer(upper, TokenRules::kObjectPascal);
    IdentifierSink sink;
    EXPECT_TRUE(ScanSource(tokenizer, c.source, sink));
    // The rules given to the tokenizer decide how text is cut into tokens; the 5 here only chooses
    // which words are left out. Both have to be set for the dialect.
    EXPECT_EQ(Entries(sink, 5), c.entries);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ObjectPascalTokenizerTest,
    testing::Values(
        ScanCase{"class_words_are_reserved",
                 "type T = class property P: X read F; end;",
                 {"F 1", "P 1", "READ 1", "T 1", "X 1"}},
        ScanCase{"ampersand_makes_a_reserved_word_a_name",
                 "&begin := &End + begin;\r\n&type",
                 {"BEGIN 1", "END 1", "TYPE 2"}},
        ScanCase{"ampersand_before_an_ordinary_name", "&Foo foo", {"FOO 1"}},
        ScanCase{"octal_and_binary_numbers", "&17 &0 %101 %1 a", {"A 1"}},
        ScanCase{"ampersand_alone", "& x &8y", {"X 1", "Y 1"}},
        ScanCase{"letters_beyond_ascii_in_names",
                 "Gr\xc3\xbc\xc3\x9f"
                 "e := \xc3\xa9t\xc3\xa9;",
                 {"GR\xc3\xbc\xc3\x9f"
                  "E 1",
                  "\xc3\xa9T\xc3\xa9 1"}},
        ScanCase{"byte_order_mark_before_the_first_word", "\xef\xbb\xbfunit u;", {"U 1"}},
        ScanCase{"string_over_lines", "s := '''\r\n  it's x\r\n  ''';\r\nc", {"C 4", "S 1"}},
        ScanCase{"string_over_lines_with_five_quotes",
                 "s := '''''\t\r\n'''\r\n  ''''' + t",
                 {"S 1", "T 3"}},
        ScanCase{"three_quotes_before_code_are_no_such_string", "a := ''' b'\r\nc", {"A 1", "C 2"}},
        ScanCase{"four_quotes_are_a_quote", "a := ''''\r\nb", {"A 1", "B 2"}},
        ScanCase{"slashes_comment", "x // y", {"X 1"}},
        ScanCase{"string_ends_at_its_line_end", "s := 'IBM869,\r\nJOHAB", {"JOHAB 2", "S 1"}},
        ScanCase{"numbers_of_both_assembler_syntaxes",
                 "asm mov eax, 0FFh; mov ebx, 3E00h; or al, 101b; mov ecx, $0x10 end; x := 1",
                 {"AL 1", "EAX 1", "EBX 1", "ECX 1", "MOV 1", "X 1"}},
        ScanCase{"assembler_numbers_only_inside_asm", "y := 0FFh", {"FFH 1", "Y 1"}},
        ScanCase{"asm_goes_on_over_lines",
                 "asm\r\n mov eax, 0FFh\r\nend; 1h",
                 {"EAX 2", "H 3", "MOV 2"}},
        ScanCase{"caret_letter_after_an_operator_is_a_character",
                 "c := ^M; s := #13 + ^J; t := [^I, ^Z]; if c = ^G then",
                 {"C 1", "S 1", "T 1"}},
        ScanCase{"caret_after_a_name_is_a_pointer",
                 "p^ M; q := p^.M; type P = ^TFoo",
                 {"M 1", "P 1", "Q 1", "TFOO 1"}},
        ScanCase{"comments_do_not_nest_outside_fpc_modes", "{ a { b } c } d", {"C 1", "D 1"}}),
    [](const testing::TestParamInfo<ScanCase>& param_info) { return param_info.param.label; });

// In Free Pascal's own modes "{ }" and "(* *)" comments nest, each kind apart.
TEST(ObjectPascalTokenizerTest, CommentsNestInFreePascalsModes) {
  UpperTable upper;
  // "(* a (*) b" must give B: inside a comment the star of "(*)" belongs to the closing bracket,
  // not to a second opening one. In "{ (* } x" the "(*" adds no level, because only brackets of
  // the open comment's own kind are counted.
  const ScanCase cases[] = {
      {"braces", "{ a { b } c } d", {"D 1"}},
      {"a_guid_in_a_comment", "{ ['{000214E4-0000-0000-C000-000000000046}'] } x", {"X 1"}},
      {"over_lines", "{ a {\r\n b }\r\n c } d", {"D 3"}},
      {"parens", "(* a (* b *) c *) d", {"D 1"}},
      {"paren_star_paren_closes_inside", "(* a (*) b", {"B 1"}},
      {"kinds_apart", "{ (* } x (* { *) y", {"X 1", "Y 1"}},
  };
  for (const ScanCase& c : cases) {
    Tokenizer tokenizer(upper, TokenRules::kObjectPascalNested);
    IdentifierSink sink;
    ScanSource(tokenizer, c.source, sink);
    EXPECT_EQ(Entries(sink, 5), c.entries) << c.source;
  }
}

TEST(ObjectPascalTokenizerTest, TheOlderRulesKeepTheirReading) {
  // The same sources under the rules of the older dialects.
  UpperTable upper;
  // Expected entries are for dialect 4, the default of Entries, and the Tokenizer below is built
  // without naming any rules.
  struct Case {
    std::string source;
    std::vector<std::string> entries;
  };
  for (const Case& c :
       {Case{"&begin &foo &17", {"FOO 1"}},
        Case{"Gr\xc3\xbc\xc3\x9f"
             "e",
             {"E 1", "GR 1"}},
        // The opening quotes begin an ordinary string, which a quote of the next line ends.
        Case{"s := '''\r\n  it's x\r\n  ''';\r\nc", {"S 1 2", "X 2"}}}) {
    Tokenizer tokenizer(upper);
    IdentifierSink sink;
    ScanSource(tokenizer, c.source, sink);
    EXPECT_EQ(Entries(sink), c.entries) << c.source;
  }
}

TEST(ObjectPascalTokenizerTest, UpperCasesUtf8NamesACharacterAtATime) {
  UpperTable upper = Utf8UpperTable();
  Tokenizer tokenizer(upper, TokenRules::kObjectPascal);
  IdentifierSink sink;
  // Long enough that the sixteen-byte steps meet the characters in their second step.
  ScanSource(tokenizer,
             "Gr\xc3\xbc\xc3\x9f"
             "e GR\xc3\x9c\xc3\x9f"
             "E\r\n"
             "abcdefghijklmnop\xc3\xa9 ABCDEFGHIJKLMNOP\xc3\x89\r\n&\xc3\xbc x\xff",
             sink);
  EXPECT_EQ(Entries(sink, 5), (std::vector<std::string>{"ABCDEFGHIJKLMNOP\xc3\x89 2",
                                                        "GR\xc3\x9c\xc3\x9f"
                                                        "E 1",
                                                        "X\xff 3", "\xc3\x9c 3"}));
}

TEST(ObjectPascalTokenizerTest, AUtf8NameIsCutAtAWholeCharacter) {
  UpperTable upper = Utf8UpperTable();
  Tokenizer tokenizer(upper, TokenRules::kObjectPascal);
  IdentifierSink sink;
  // Leaves room for exactly one more byte, while "ü" needs two. The character must be dropped
  // whole, and the "z" after it must not slip into the free byte.
  std::string stem(kNameCapacity - 1, 'N');
  ScanSource(tokenizer, stem + "\xc3\xbc" + "z", sink);
  // Asserted rather than expected, since the next line reads the first element. A single name also
  // shows that the rest of the cut name was skipped and did not start a second one.
  ASSERT_EQ(sink.found.size(), 1u);
  EXPECT_EQ(sink.found[0].first, stem);
}

TEST(TokenizerTest, BodiesOfEveryLengthEndWhereTheyShould) {
  // Ends of strings and comments on either side of each sixteen-byte step, with a star that
  // closes nothing before the one that does.
  for (bool national : {false, true}) {
    UpperTable upper = national ? DotlessIUpperTable() : UpperTable(LocaleFacts{});
    // Lengths 0 to 40 put the closing bracket before, on and after the boundaries at 16 and 32.
    // Length 0 gives the shortest forms: "{}", "''" and "(**)".
    for (int length = 0; length <= 40; ++length) {
      SCOPED_TRACE(length);
      std::string body(static_cast<size_t>(length), '-');
      // From length 4 on, the middle star has a dash after it: length 4 gives "--*-". It is
      // therefore never next to the ")" that closes the comment.
      if (length > 3) body[static_cast<size_t>(length / 2)] = '*';
      Tokenizer tokenizer(upper);
      IdentifierSink sink;
      ScanSource(tokenizer,
                 "{" + body + "} a '" + body + "' b (*" + body + "*) c\r\n{" + body + "\r\n" +
                     body + "} d",
                 sink);
      EXPECT_EQ(Entries(sink), (std::vector<std::string>{"A 1", "B 1", "C 1", "D 3"}));
    }
  }
}

TEST(TokenizerDialectTest, ReservedWordsDependOnTheDialect) {
  UpperTable upper;
  Tokenizer tokenizer(upper);
  IdentifierSink sink;
  // One scan serves both checks, because the dialect matters only when the entries are made: UNIT
  // and USES are ordinary names in dialect 1, and in dialect 4 all three words are reserved.
  ScanSource(tokenizer, "unit uses begin", sink);
  EXPECT_EQ(Entries(sink, 1), (std::vector<std::string>{"UNIT 1", "USES 1"}));
  EXPECT_EQ(Entries(sink, 4), std::vector<std::string>{});
}

TEST(TokenizerStateTest, AStringOrCommentCarriesItsStateToTheNextLine) {
  struct StateCase {
    const char* line;
    // The state expected once the line has been scanned, which is also the state in which the next
    // line of the table starts.
    TokenizerState after;
  };
  // The rows form one continuous source, so their order matters and a row put in between changes
  // those after it. "*" and ")" on separate rows do not close the comment. After "'a''" the string
  // is still open, so the lone quote of the next row closes it.
  const StateCase cases[] = {
      {"x := 'abc", TokenizerState::kString},
      {"still in it", TokenizerState::kString},
      {"it'' goes on", TokenizerState::kString},
      {"ends' { opens", TokenizerState::kBraceComment},
      {"} (* opens", TokenizerState::kParenComment},
      {"*", TokenizerState::kParenComment},
      {")", TokenizerState::kParenComment},
      {"*) x", TokenizerState::kCode},
      {"'a''", TokenizerState::kString},
      {"'", TokenizerState::kCode},
      {"x // { opens nothing", TokenizerState::kCode},
  };
  UpperTable upper;
  Tokenizer tokenizer(upper);
  IdentifierSink sink;
  for (const StateCase& c : cases) {
    PaddedLine line(c.line);
    EXPECT_TRUE(tokenizer.ScanLine(line.View(), sink));
    EXPECT_EQ(tokenizer.State(), c.after) << c.line;
  }
  // Blanks may follow the three opening quotes. Quotes within a line, and an empty line, leave the
  // string open; three quotes after leading blanks close it. The lone quote of the last row opens
  // an ordinary string, which under these rules does not outlast its line.
  const StateCase object_pascal[] = {
      {"s := '''  ", TokenizerState::kMultilineString},
      {"'' it's '", TokenizerState::kMultilineString},
      {"", TokenizerState::kMultilineString},
      {" \t''' + 'a string ends at its line's end", TokenizerState::kCode},
      {"'", TokenizerState::kCode},
  };
  Tokenizer today(upper, TokenRules::kObjectPascal);
  // Only the states are compared here. The sink is the one used above and merely takes the
  // identifiers.
  for (const StateCase& c : object_pascal) {
    PaddedLine line(c.line);
    EXPECT_TRUE(today.ScanLine(line.View(), sink));
    EXPECT_EQ(today.State(), c.after) << c.line;
  }
}

TEST(TokenizerStopTest, TheSinkStopsTheScanRightAfterAnIdentifier) {
  UpperTable upper;
  for (bool national : {false, true}) {
    UpperTable table = national ? DotlessIUpperTable() : upper;
    // Inside the line: the rest of it is left.
    Tokenizer inside(table);
    IdentifierSink stop_inside;
    // The second name, "bbbb", makes the sink return false while text is still left, so ScanLine
    // reports an unfinished line and "dddd" is never reached.
    stop_inside.stop_after = 2;
    EXPECT_FALSE(ScanSource(inside, "aaaa bbbb cccc\r\ndddd", stop_inside));
    EXPECT_EQ(Entries(stop_inside), (std::vector<std::string>{"AAAA 1", "BBBB 1"}));
    // At the line's last byte the line is scanned to its end.
    Tokenizer at_end(table);
    IdentifierSink stop_at_end;
    stop_at_end.stop_after = 1;
    PaddedLine line("aaaa");
    // The sink asks to stop here as well, but nothing is left after "aaaa". The result tells
    // whether the end of the line was reached, not what the sink answered, so a caller that goes
    // by it alone would carry on with the next line.
    EXPECT_TRUE(at_end.ScanLine(line.View(), stop_at_end));
  }
}

TEST(TokenizerStopTest, ACode26BetweenTokensEndsTheInput) {
  UpperTable upper;
  Tokenizer tokenizer(upper);
  IdentifierSink sink;
  // This sink never asks to stop, so the false comes from the code 26 itself; B on the same line
  // and C on the next are not delivered.
  EXPECT_FALSE(ScanSource(tokenizer, "a \x1a b\r\nc", sink));
  EXPECT_EQ(Entries(sink), std::vector<std::string>{"A 1"});
  // In a string or a comment it closes them, as their closing bracket would.
  Tokenizer closing(upper);
  IdentifierSink closed;
  // Each code 26 here only closes what is open: the string before d, the brace comment before e
  // and the other comment before f, whose ")" is then plain code. The scan therefore reaches the
  // end and returns true.
  EXPECT_TRUE(ScanSource(closing, "'s\x1a d { \x1a e (* \x1a) f", closed));
  EXPECT_EQ(Entries(closed), (std::vector<std::string>{"D 1", "E 1", "F 1"}));
}

/// Keeps every token as "kind:text".
struct EveryTokenSink {
  static constexpr bool kEveryToken = true;
  char* NameRoom() { return room; }
  bool Identifier(const Token& token) {
    // Puts the text as written beside the stored name, as in "id:x1=X1". The span takes in a
    // leading "&" that the name lacks, so an escaped word reads "id:&begin=BEGIN!".
    tokens.push_back(std::string("id:") +
                     std::string(line.substr(token.begin, token.end - token.begin)) + "=" +
                     std::string(token.name) + (token.escaped ? "!" : ""));
    return true;
  }
  void OtherToken(const Token& token) {
    // Indexed by the numeric value of the token's kind, so the order must match that of the
    // enumeration, and a kind added there needs an entry here.
    static constexpr const char* kKinds[] = {"id", "num", "hex", "str", "com", "sym"};
    tokens.push_back(std::string(kKinds[static_cast<int>(token.kind)]) + ":" +
                     std::string(line.substr(token.begin, token.end - token.begin)));
  }

  char room[kNameRoom];
  // Token positions are offsets into the current line, so this must be set before each ScanLine
  // and its text must stay alive during the scan.
  std::string_view line;
  std::vector<std::string> tokens;
};

TEST(TokenizerEveryTokenTest, GivesEachTokenWithItsKindAndSpan) {
  struct TokenCase {
    std::vector<const char*> lines;
    std::vector<std::string> tokens;
    // Rows that name no rules are read under the classic ones.
    TokenRules rules = TokenRules::kClassic;
  };
  // Blanks give no token and ":=" comes as two symbols. A number may arrive in pieces: "2.5E3"
  // gives 2, the point, 5 and E3, the exponent counting as a number and not as a name. A string or
  // comment that runs over lines gives one token for each line it touches.
  const TokenCase cases[] = {
      {{"x1 := $1F;"}, {"id:x1=X1", "sym::", "sym:=", "hex:$1F", "sym:;"}},
      {{"a[12]:=2.5E3"},
       {"id:a=A", "sym:[", "num:12", "sym:]", "sym::", "sym:=", "num:2", "sym:.", "num:5",
        "num:E3"}},
      {{"s:='it''s'; (* c *) {d} ( e"},
       {"id:s=S", "sym::", "sym:=", "str:'it''s'", "sym:;", "com:(* c *)", "com:{d}", "sym:(",
        "id:e=E"}},
      {{"f(x, y);\t\t#$0D"},
       {"id:f=F", "sym:(", "id:x=X", "sym:,", "id:y=Y", "sym:)", "sym:;", "sym:#", "hex:$0D"}},
      // Pieces of a string and a comment that go on over lines.
      {{"a 'b", "c", "d' {", "e} f"},
       {"id:a=A", "str:'b", "str:c", "str:d'", "com:{", "com:e}", "id:f=F"}},
      {{"(", "*)"}, {"sym:(", "sym:*", "sym:)"}},
      {{"a/b // c", "/"}, {"id:a=A", "sym:/", "id:b=B", "com:// c", "sym:/"}},
      // The older dialects know no "&" and "%" of their own.
      {{"&begin &17 %101 %2 &9"},
       {"sym:&", "id:begin=BEGIN", "sym:&", "num:17", "sym:%", "num:101", "sym:%", "num:2", "sym:&",
        "num:9"}},
      // Today's Pascal's tokens.
      {{"&begin &17 %101 %2 &9"},
       {"id:&begin=BEGIN!", "num:&17", "num:%101", "sym:%", "num:2", "sym:&", "num:9"},
       TokenRules::kObjectPascal},
      {{"s := '''", " a '' b", "  ''';"},
       {"id:s=S", "sym::", "sym:=", "str:'''", "str: a '' b", "str:  '''", "sym:;"},
       TokenRules::kObjectPascal},
  };
  UpperTable upper;
  for (const TokenCase& c : cases) {
    // Kept for all lines of a case, so that its open strings and comments go on, and replaced for
    // the next case.
    Tokenizer tokenizer(upper, c.rules);
    EveryTokenSink sink;
    for (const char* text : c.lines) {
      PaddedLine line(text);
      sink.line = line.View();
      EXPECT_TRUE(tokenizer.ScanLine(line.View(), sink));
    }
    EXPECT_EQ(sink.tokens, c.tokens) << c.lines.front();
  }
}

}  // namespace
}  // namespace quillmark
