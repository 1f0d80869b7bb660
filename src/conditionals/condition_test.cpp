#include "conditionals/condition.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(ConditionTest, EvaluatesAsFreePascalDoes) {
  Defines defines = Defines::FreePascalTarget();
  defines.Define("DEBUG");
  defines.Define("LEVEL", "3");
  defines.Define("NAME", "'abc'");
  defines.Define("ALIAS", "LEVEL");
  defines.MakeUncertain("PERHAPS");
  const CompilerSwitches switches;
  struct Case {
    const char* expression;
    Verdict verdict;
  };
  const Case cases[] = {
      {"defined(LINUX)", Verdict::kTrue},
      {"defined(windows)", Verdict::kFalse},
      {"DEFINED CPU64", Verdict::kTrue},
      {"undefined(WINDOWS)", Verdict::kTrue},
      {"not defined(DEBUG)", Verdict::kFalse},
      {"defined(LINUX) and not defined(CPU32)", Verdict::kTrue},
      {"defined(WINDOWS) or defined(UNIX)", Verdict::kTrue},
      {"FPC_FULLVERSION >= 30200", Verdict::kTrue},
      {"FPC_FULLVERSION < 30000", Verdict::kFalse},
      {"(FPC_VERSION = 3) and (FPC_RELEASE > 0)", Verdict::kTrue},
      {"LEVEL * 2 = 6", Verdict::kTrue},
      {"ALIAS in [1, 3, 5]", Verdict::kTrue},
      {"'abc' = 'abc'", Verdict::kTrue},
      {"NAME = 'abc'", Verdict::kNotEvaluated},
      {"1", Verdict::kTrue},
      {"TRUE and not FALSE", Verdict::kTrue},
      {"$10 = 16", Verdict::kTrue},
      {"option(R)", Verdict::kFalse},
      // Questions for the symbol table, and names that may be the program's constants.
      {"declared(TFoo)", Verdict::kNotEvaluated},
      {"sizeof(pointer) = 8", Verdict::kNotEvaluated},
      {"MaxItems > 10", Verdict::kNotEvaluated},
      {"defined(PERHAPS)", Verdict::kNotEvaluated},
      {"defined(DEBUG)", Verdict::kTrue},
      // Decided by one side alone.
      {"defined(WINDOWS) and declared(TFoo)", Verdict::kFalse},
      {"declared(TFoo) or defined(LINUX)", Verdict::kTrue},
      {"declared(TFoo) and defined(LINUX)", Verdict::kNotEvaluated},
      // A defined name without a value, and what is no expression.
      {"DEBUG", Verdict::kNotEvaluated},
      {"defined(", Verdict::kNotEvaluated},
      {"1.5 > 1", Verdict::kNotEvaluated},
      {"", Verdict::kNotEvaluated},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvaluateCondition(c.expression, defines, switches), c.verdict) << c.expression;
  }
}

}  // namespace
}  // namespace quillmark
