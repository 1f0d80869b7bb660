#include "conditionals/conditional_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer/tokenizer_test_support.h"

namespace quillmark {
namespace {

/// Each line's life as a letter: a active, i inactive, u live only by a condition not
/// evaluated.
std::string Lives(std::string_view source, TokenRules rules = TokenRules::kObjectPascalNested,
                  Defines defines = Defines::FreePascalTarget()) {
  UpperTable upper;
  ConditionalState state(std::move(defines));
  ConditionalReading reading(upper, rules, state);
  LineConditions conditions;
  std::string lives;
  for (const std::string& text : CutLines(source)) {
    PaddedLine line(text);
    reading.ReadLine(line.View(), conditions);
    lives += conditions.life == Life::kActive     ? 'a'
             : conditions.life == Life::kInactive ? 'i'
                                                  : 'u';
  }
  return lives;
}

TEST(ConditionalReadingTest, MarksTheLinesTheCompilerSkips) {
  struct Case {
    const char* label;
    const char* source;
    const char* lives;
  };
  const Case cases[] = {
      {"ifdef_else", "{$ifdef LINUX}\na\n{$else}\nb\n{$endif}\nc", "aaaiaa"},
      {"ifndef", "{$IFNDEF UNIX}\na\n{$ENDIF}", "aia"},
      {"if_elseif_else",
       "{$if defined(WINDOWS)}\na\n{$elseif FPC_FULLVERSION>=30200}\nb\n{$else}\nc\n{$ifend}",
       "aiaaaia"},
      {"nested_in_skipped", "{$ifdef FOO}\n{$ifdef LINUX}\na\n{$else}\nb\n{$endif}\n{$endif}",
       "aiiiiia"},
      {"define_and_undef",
       "{$define X}\n{$ifdef X}\na\n{$endif}\n{$undef X}\n{$ifdef X}\nb\n{$endif}", "aaaaaaia"},
      {"define_in_skipped_code_is_not_made",
       "{$ifdef FOO}{$define X}{$endif}\n{$ifdef X}\na\n{$endif}", "aaia"},
      {"ifopt", "{$ifopt R+}\na\n{$endif}\n{$R+}\n{$ifopt R+}\nb\n{$endif}", "aiaaaaa"},
      {"push_pop", "{$push}{$R+}{$pop}\n{$ifopt R+}\na\n{$endif}", "aaia"},
      {"macro_value", "{$macro on}{$define N:=3}\n{$if N > 2}\na\n{$endif}", "aaaa"},
      // The compiler sees comments and strings in skipped code: no directive there counts.
      {"directive_in_a_comment_of_skipped_code",
       "{$ifdef FOO}\n{ {$endif} }\n' {$endif} '\n// {$endif}\n(* {$endif} *)\nx\n{$endif}\ny",
       "aiiiiiaa"},
      {"a_directive_in_a_nested_comment_is_no_directive",
       "{$ifdef FOO}\n{ a { {$endif} } }\nx\n{$endif}", "aiia"},
      {"mixed_line_is_active", "{$ifdef FOO} a {$else} b {$endif}", "a"},
      {"directive_over_lines", "{$if defined(FOO) or\n defined(BAR)}\na\n{$endif}", "aaia"},
      // Both ways stay live where a condition needs the symbol table.
      {"not_evaluated", "{$if declared(TFoo)}\na\n{$else}\nb\n{$endif}\nc", "auuuaa"},
      {"define_under_not_evaluated",
       "{$if declared(T)}{$define X}{$endif}\n{$ifdef X}\na\n{$endif}", "aaua"},
      {"else_after_not_evaluated_and_true",
       "{$if declared(T)}\na\n{$elseif defined(LINUX)}\nb\n{$else}\nc\n{$endif}", "auuuuia"},
      {"mode_defines_its_name", "{$mode delphi}\n{$ifdef FPC_DELPHI}\na\n{$endif}", "aaaa"},
      {"string_ends_at_its_line_end", "{$ifdef FOO}\n'{$endif}\nx\n{$endif}", "aiia"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lives(c.source), c.lives) << c.label;
  }
}

TEST(ConditionalReadingTest, CommentsNestOnlyWhereTheModeNestsThem) {
  // Without nesting the first "}" ends the comment, and a "{$endif}" after it is read.
  const char* source = "{$ifdef FOO}\n{ a {$endif} }\nx\n{$endif}";
  EXPECT_EQ(Lives(source, TokenRules::kObjectPascalNested), "aiia");
  EXPECT_EQ(Lives("{$ifdef FOO}\n{ a { b } {$endif}\nx", TokenRules::kObjectPascal), "aaa");
}

TEST(ConditionalReadingTest, GivesTheSkippedBytesAndTheLiveIncludeDirectives) {
  UpperTable upper;
  ConditionalState state;
  ConditionalReading reading(upper, TokenRules::kObjectPascalNested, state);
  LineConditions conditions;
  PaddedLine line("a {$ifdef FOO} b {$i x.inc} {$else} c {$i y.inc} {$endif} d");
  reading.ReadLine(line.View(), conditions);
  EXPECT_EQ(conditions.life, Life::kActive);
  ASSERT_EQ(conditions.inactive.size(), 1u);
  EXPECT_EQ(line.View().substr(conditions.inactive[0].begin,
                               conditions.inactive[0].end - conditions.inactive[0].begin),
            " b {$i x.inc} ");
  EXPECT_EQ(conditions.i_directives, (std::vector<std::string>{"{$i y.inc}"}));
}

}  // namespace
}  // namespace quillmark
