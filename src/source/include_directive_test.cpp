#include "source/include_directive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillmark {
namespace {

struct DirectiveCase {
  const char* label;
  std::string line;
  std::optional<std::string> name;  // as written; none when the line holds no include
};

class IncludeDirectiveTest : public testing::TestWithParam<DirectiveCase> {};

TEST_P(IncludeDirectiveTest, KnowsTheDirectiveByItsName) {
  const DirectiveCase& c = GetParam();
  std::optional<std::string_view> name = IncludeDirectiveName(c.line);
  EXPECT_EQ(name.has_value(), c.name.has_value());
  if (name && c.name) {
    EXPECT_EQ(*name, *c.name);
  }
  EXPECT_EQ(IsIncludeDirective(c.line), c.name.has_value());
}

const std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Lines, IncludeDirectiveTest,
    testing::Values(
        DirectiveCase{"switch_on", "{$I+}", kNone}, DirectiveCase{"switch_off", "{$I-}", kNone},
        DirectiveCase{"paren_switch_on", "(*$I+*)", kNone},
        DirectiveCase{"paren_switch_off", "(*$i-*)", kNone},
        DirectiveCase{"no_directive", "x := y + 1; { $I DEFS }", kNone},
        DirectiveCase{"brace_with_blank", "{$I DEFS}", "DEFS"},
        DirectiveCase{"brace_without_blank", "{$IDEFS}", "DEFS"},
        DirectiveCase{"lower_case_with_extension", "{$i defs.inc}", "defs.inc"},
        DirectiveCase{"paren_form", "(*$I DEFS*)", "DEFS"},
        DirectiveCase{"paren_lower_case", "(*$i defs*)", "defs"},
        DirectiveCase{"several_blanks", "{$I    DEFS }", "DEFS"},
        DirectiveCase{"after_code", "begin {$I PART2} end.", "PART2"},
        DirectiveCase{"inside_a_string", "writeln('{$I X}');", "X"},
        DirectiveCase{"inside_a_comment", "// {$I X}", "X"},
        DirectiveCase{"dot_only_in_directory", "{$I ..\\LIB\\DEFS}", "..\\LIB\\DEFS"},
        // Whole, so that the reader can refuse it rather than read a file of the cut name.
        DirectiveCase{"name_of_300_kept_whole", "{$I " + std::string(300, 'N') + "}",
                      std::string(300, 'N')},
        DirectiveCase{"star_ends_name", "{$I A*B}", "A"},
        // The long name, either case, and a quoted name that holds blanks.
        DirectiveCase{"include_word", "{$INCLUDE defs.inc}", "defs.inc"},
        DirectiveCase{"include_word_lower_case", "(*$include defs*)", "defs"},
        DirectiveCase{"quoted_name", "{$I 'my defs.inc'}", "my defs.inc"},
        DirectiveCase{"quote_glued_is_no_name", "{$INCLUDE'my defs.inc'}", kNone},
        // Pieces of directives inside strings, as a source that holds another one writes them.
        DirectiveCase{"piece_of_a_string", "'{$i','fdef cpu}'#010+", kNone},
        DirectiveCase{"glued_piece_of_a_string", "'{$ifde','f HAS_UNIT}'#010+", kNone},
        DirectiveCase{"quoted_name_unclosed", "{$I 'my defs", "my defs"},
        // Directives that begin with I and include nothing.
        DirectiveCase{"conditional_ifdef", "{$IFDEF X}", kNone},
        DirectiveCase{"conditional_ifndef", "{$ifndef X}", kNone},
        DirectiveCase{"conditional_if", "{$IF defined(X)}", kNone},
        DirectiveCase{"conditional_ifopt", "{$IFOPT N+}", kNone},
        DirectiveCase{"conditional_ifend", "{$IfEnd}", kNone},
        DirectiveCase{"inline_switch", "{$INLINE ON}", kNone},
        DirectiveCase{"io_checks", "{$IOCHECKS OFF}", kNone},
        DirectiveCase{"info_message", "{$INFO Include this}", kNone},
        DirectiveCase{"interfaces", "{$INTERFACES CORBA}", kNone},
        DirectiveCase{"implicit_exceptions", "{$IMPLICITEXCEPTIONS OFF}", kNone},
        DirectiveCase{"include_path", "{$INCLUDEPATH ../inc}", kNone},
        DirectiveCase{"ieee_errors", "{$IEEEERRORS OFF}", kNone},
        DirectiveCase{"image_base", "{$IMAGEBASE $400000}", kNone},
        DirectiveCase{"imported_data", "{$IMPORTEDDATA ON}", kNone},
        DirectiveCase{"other_directive", "{$MODE OBJFPC}{$H+}", kNone},
        // Compile-time texts.
        DirectiveCase{"date_text", "s := {$I %DATE%};", kNone},
        DirectiveCase{"text_glued", "s := {$i%FPCTARGETOS%};", kNone},
        // The first include directive of the line is the one, after any other directives.
        DirectiveCase{"after_a_conditional", "{$ifdef unix}{$i unix.inc}{$endif}", "unix.inc"},
        DirectiveCase{"after_a_switch", "{$I+} {$i defs}", "defs"},
        DirectiveCase{"after_a_text", "s := {$I %TIME%} + {$I part}", "part"},
        DirectiveCase{"first_of_two", "{$i low} {$I HIGH}", "low"},
        DirectiveCase{"tab_is_no_follower", "{$I\tDEFS}", kNone},
        DirectiveCase{"national_letter_is_no_follower", "{$I\x8e}", kNone},
        // At the end of the line nothing beyond it is read.
        DirectiveCase{"form_at_end_of_line", "x := 1; {$I", kNone},
        DirectiveCase{"name_runs_to_end_of_line", "{$IDEFS", "DEFS"},
        DirectiveCase{"blanks_run_to_end_of_line", "{$I   ", kNone},
        DirectiveCase{"empty_directive", "{$I}", kNone}),
    [](const testing::TestParamInfo<DirectiveCase>& param_info) { return param_info.param.label; });

}  // namespace
}  // namespace quillmark
