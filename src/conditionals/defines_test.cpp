/*
 * Checks the reading of a compiler's macro listing and the lookups by mode, using short literal
 * inputs, so no installed compiler is needed.
 */
#include "conditionals/defines.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(DefinesTest, TakesTheNamesAnInstalledCompilerLists) {
  const char* output =
      "[0.000] Macro defined: LINUX\n"
      "[0.000] Macro defined: CPUATHLON64\r\n"
      "[0.001] Macro undefined: CPUATHLON64\n"
      "[0.001] Macro FPC_FULLVERSION set to 30202\n"
      "[0.006] Fatal: Can't open file\n";
  std::optional<Defines> defines = Defines::FromCompilerOutput(output);
  ASSERT_TRUE(defines);
  // The listing has LINUX; asking in lower case shows that lookups ignore case.
  EXPECT_EQ(defines->IsDefined("linux"), Known::kYes);
  // Defined first and undefined on a later line, so the later line must win.
  EXPECT_EQ(defines->IsDefined("CPUATHLON64"), Known::kNo);
  ASSERT_NE(defines->Value("FPC_FULLVERSION"), nullptr);
  EXPECT_EQ(*defines->Value("FPC_FULLVERSION"), "30202");
  // The system unit's features, which the compiler names only as it compiles one.
  EXPECT_EQ(defines->IsDefined("FPC_HAS_FEATURE_HEAP"), Known::kYes);
  // In the built-in list but not in this output: only the feature names may be added from there.
  EXPECT_EQ(defines->IsDefined("CPUX86_64"), Known::kNo);
  EXPECT_FALSE(Defines::FromCompilerOutput("fpc: command not found\n"));
}

TEST(DefinesTest, TheModesNameTheirDefinesAndTheirComments) {
  EXPECT_EQ(ModeDefine("objfpc"), "FPC_OBJFPC");
  EXPECT_EQ(ModeDefine("Delphi"), "FPC_DELPHI");
  EXPECT_EQ(ModeDefine("FPC"), "");
  EXPECT_TRUE(ModeNestsComments("OBJFPC"));
  EXPECT_TRUE(ModeNestsComments("fpc"));
  EXPECT_FALSE(ModeNestsComments("DELPHI"));
  EXPECT_FALSE(ModeNestsComments("TP"));
}

}  // namespace
}  // namespace quillmark
