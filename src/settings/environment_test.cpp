/*
 * Checks the reading of settings against environments spelled out as lists of strings, so the
 * results do not depend on the variables of the machine. Lookup by name, access by number, the two
 * numeric settings and the removal of spaces are tested separately. Larger sets of cases sit in
 * tables walked by one loop, and the streamed text tells which row failed.
 */
#include "settings/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace quillmark {
namespace {

TEST(GetEnvTest, FindsTheFirstStringOfTheNameFollowedByAnEqualsSign) {
  struct Case {
    std::vector<std::string> environment;
    const char* name;
    const char* expected;
  };
  // The near misses matter most here: a longer name, a name without "=", and a lower-case entry
  // must all be passed over. "A=b=c" shows that only the first "=" separates, and "=x" that an
  // empty name finds nothing even where an entry would fit it.
  const Case cases[] = {
      {{"QUILLMARK_HOME=/home", "QUILLMARK=/L:OFF"}, "quillmark", "/L:OFF"},
      {{"QUILLMARK_HOME=/home"}, "QUILLMARK", ""},
      {{"QUILLMARKX=1", "QUILLMARK"}, "QUILLMARK", ""},
      {{"ABC=1", "ABC=2"}, "ABC", "1"},
      {{"ABCD=1", "ABC=2"}, "ABC", "2"},
      {{"A=b=c"}, "a", "b=c"},
      {{"A="}, "A", ""},
      {{"quillmark=/L:OFF"}, "QUILLMARK", ""},
      {{"=x", "A=1"}, "", ""},
      {{"A=1"}, "", ""},
      {{}, "A", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetEnv(c.environment, c.name, UpperTable()), c.expected)
        << c.name << " in " << (c.environment.empty() ? "" : c.environment.front());
  }
}

TEST(GetEnvTest, StringsKeepTheirFirst255Characters) {
  const std::vector<std::string> environment = {"A=" + std::string(300, 'x'), "B=1"};
  EXPECT_EQ(EnvString(environment, 1).size(), 255u);
  // The cut applies to the whole entry, not to the value: 255 characters less the two of "A="
  // leave 253.
  EXPECT_EQ(GetEnv(environment, "A", UpperTable()), std::string(253, 'x'));
}

TEST(EnvStringTest, CountsFromOneAndIsEmptyOutsideTheBlock) {
  const std::vector<std::string> environment = {"A=1", "B=2"};
  EXPECT_EQ(EnvCount(environment), 2);
  EXPECT_EQ(EnvString(environment, 1), "A=1");
  EXPECT_EQ(EnvString(environment, 2), "B=2");
  for (int n : {0, -1, 3}) EXPECT_EQ(EnvString(environment, n), "") << n;
  EXPECT_EQ(EnvCount({}), 0);
  EXPECT_EQ(EnvString({}, 1), "");
}

// QUILLMARK_THREADS fixes the count; anything else leaves the processors' count, capped,
// and a value that is no positive number is handed back to be reported.
TEST(ThreadCountTest, TakesTheSettingElseTheCoresUpToTheCap) {
  // The setting 12 is above the default cap of 8 and is still kept, as that cap limits only the
  // number taken from `cores`. An empty value and a lower-case name both count as not set, so
  // `refused` stays empty for them.
  struct Case {
    std::vector<std::string> environment;
    int cores;
    int threads;
    std::string refused;
  } cases[] = {
      {{}, 15, kDefaultThreadCap, ""},
      {{}, 2, 2, ""},
      {{}, 0, 1, ""},
      {{"QUILLMARK_THREADS=1"}, 15, 1, ""},
      {{"QUILLMARK_THREADS=3"}, 2, 3, ""},
      {{"QUILLMARK_THREADS=12"}, 15, 12, ""},
      {{"QUILLMARK_THREADS=100000"}, 4, kMaxThreads, ""},
      {{"QUILLMARK_THREADS=0"}, 4, 4, "0"},
      {{"QUILLMARK_THREADS=-2"}, 4, 4, "-2"},
      {{"QUILLMARK_THREADS=two"}, 4, 4, "two"},
      {{"QUILLMARK_THREADS="}, 4, 4, ""},
      {{"quillmark_threads=1"}, 4, 4, ""},
      {{"QUILLMARK_THREADSX=1"}, 4, 4, ""},
  };
  for (const Case& c : cases) {
    // ThreadCount writes this string only when it refuses a value, so a string shared between
    // cases would carry an old refusal into the next one.
    std::string refused;
    EXPECT_EQ(ThreadCount(c.environment, c.cores, &refused), c.threads)
        << (c.environment.empty() ? "" : c.environment[0]) << ", " << c.cores << " cores";
    EXPECT_EQ(refused, c.refused);
  }
}

TEST(MemoryBudgetTest, TakesAPositiveNumberAndHandsBackAnythingElse) {
  // "$400" is hexadecimal, 4 * 256 = 1024. 99999999999 would fit the 64-bit budget but is refused,
  // because the value is read as a 32-bit number.
  const std::tuple<std::string, int64_t, std::string> cases[] = {
      {"QUILLMARK_MEMORY=2000", 2000, ""},
      {"QUILLMARK_MEMORY=$400", 1024, ""},
      {"QUILLMARK_MEMORY=abc", kDefaultMemoryBudget, "abc"},
      {"QUILLMARK_MEMORY=0", kDefaultMemoryBudget, "0"},
      {"QUILLMARK_MEMORY=99999999999", kDefaultMemoryBudget, "99999999999"},
      {"QUILLMARK_MEMORY=", kDefaultMemoryBudget, ""},
      {"OTHER=1", kDefaultMemoryBudget, ""},
  };
  for (const auto& [entry, budget, refused] : cases) {
    std::string handed_back;
    EXPECT_EQ(MemoryBudget({entry}, &handed_back), budget) << entry;
    EXPECT_EQ(handed_back, refused) << entry;
  }
}

TEST(RemoveBlanksTest, RemovesSpacesOnly) {
  // The tab stays in place: only the space character is removed.
  const std::pair<const char*, const char*> cases[] = {
      {"/PAGE: 66 /LIST", "/PAGE:66/LIST"},
      {"   ", ""},
      {"", ""},
      {" a\tb ", "a\tb"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RemoveBlanks(text), expected) << text;
}

}  // namespace
}  // namespace quillmark
