#include "source/include_directive.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

struct DirectiveCase {
  const char* label;
  std::string line;
  bool is_directive;
  std::string name;  // IncludeFileName, looked at only for a directive
};

class IncludeDirectiveTest : public testing::TestWithParam<DirectiveCase> {};

TEST_P(IncludeDirectiveTest, RecognisesAndNames) {
  const DirectiveCase& c = GetParam();
  EXPECT_EQ(IsIncludeDirective(c.line), c.is_directive);
  if (c.is_directive) {
    EXPECT_EQ(IncludeFileName(c.line), c.name);
  }
}

const std::string kName70 = std::string(70, 'N');
const std::string kName255 = std::string(255, 'N');

INSTANTIATE_TEST_SUITE_P(
    Lines, IncludeDirectiveTest,
    testing::Values(
        DirectiveCase{"switch_on", "{$I+}", false, ""},
        DirectiveCase{"switch_off", "{$I-}", false, ""},
        DirectiveCase{"paren_switch_on", "(*$I+*)", false, ""},
        DirectiveCase{"paren_switch_off", "(*$I-*)", false, ""},
        DirectiveCase{"no_directive", "x := y + 1; { $I DEFS }", false, ""},
        DirectiveCase{"brace_with_blank", "{$I DEFS}", true, "DEFS.PAS"},
        DirectiveCase{"brace_without_blank", "{$IDEFS}", true, "DEFS.PAS"},
        DirectiveCase{"lower_case_with_extension", "{$i defs.inc}", true, "defs.inc"},
        DirectiveCase{"paren_form", "(*$I DEFS*)", true, "DEFS.PAS"},
        DirectiveCase{"paren_lower_case", "(*$i defs*)", true, "defs.PAS"},
        DirectiveCase{"several_blanks", "{$I    DEFS }", true, "DEFS.PAS"},
        DirectiveCase{"after_code", "begin {$I PART2} end.", true, "PART2.PAS"},
        DirectiveCase{"inside_a_string", "writeln('{$I X}');", true, "X.PAS"},
        DirectiveCase{"conditional_ifdef", "{$IFDEF X}", true, "FDEF.PAS"},
        DirectiveCase{"conditional_ifopt", "{$IFOPT N+}", true, "FOPT.PAS"},
        DirectiveCase{"dot_only_in_directory", "{$I ..\\LIB\\DEFS}", true, "..\\LIB\\DEFS"},
        DirectiveCase{"dot_in_directory_name", "{$I LIB.OLD/DEFS}", true, "LIB.OLD/DEFS"},
        DirectiveCase{"name_of_70_kept_whole", "{$I " + kName70 + "}", true, kName70 + ".PAS"},
        DirectiveCase{"name_of_300_cut_to_255", "{$I " + std::string(300, 'N') + "}", true,
                      kName255 + ".PAS"},
        DirectiveCase{"dot_beyond_255_is_cut_off", "{$I " + kName255 + "X.INC}", true,
                      kName255 + ".PAS"},
        // The first form in the order "{$I", "{$i", "(*$I", "(*$i" decides alone.
        DirectiveCase{"switch_hides_lower_case_directive", "{$I+} {$i defs}", false, ""},
        DirectiveCase{"lower_switch_hides_paren_directive", "{$i-} (*$I DEFS*)", false, ""},
        // The name comes from the first "$I", and "$i" only when there is none.
        DirectiveCase{"upper_case_name_preferred", "{$i low} {$I HIGH}", true, "HIGH.PAS"},
        DirectiveCase{"tab_is_no_follower", "{$I\tDEFS}", false, ""},
        DirectiveCase{"national_letter_is_no_follower", "{$I\x8e}", false, ""},
        // At the end of the line nothing beyond it is read.
        DirectiveCase{"form_at_end_of_line", "x := 1; {$I", false, ""},
        DirectiveCase{"name_runs_to_end_of_line", "{$IDEFS", true, "DEFS.PAS"},
        DirectiveCase{"blanks_run_to_end_of_line", "{$I   ", true, ".PAS"},
        DirectiveCase{"star_ends_name", "{$I A*B}", true, "A.PAS"}),
    [](const testing::TestParamInfo<DirectiveCase>& param_info) { return param_info.param.label; });

}  // namespace
}  // namespace quillmark
