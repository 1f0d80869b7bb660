#include "xref/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace quillmark {
namespace {

constexpr int64_t kLargeBudget = int64_t{1} << 40;

std::vector<std::string> SortedNames(const SymbolTable& table) {
  std::vector<std::string> names;
  for (uint32_t id : table.SortedIdentifiers()) names.emplace_back(table.Name(id));
  return names;
}

std::vector<uint32_t> LinesOf(const SymbolTable& table, std::string_view name) {
  for (uint32_t id : table.SortedIdentifiers()) {
    if (table.Name(id) != name) continue;
    std::vector<uint32_t> lines;
    SymbolTable::LineCursor cursor = table.Lines(id);
    for (uint32_t line; cursor.Next(line);) lines.push_back(line);
    return lines;
  }
  ADD_FAILURE() << "no identifier " << name;
  return {};
}

TEST(SymbolTableTest, SortsByByteOrderOfTheNames) {
  SymbolTable table(kLargeBudget);
  // Longer than eight characters too, so that names tie on their first eight bytes; national
  // letters (codes of 128 and more) come after every ASCII character.
  for (std::string_view name : {"B", "A_", "ABCDEFGHIJ", "AB", "\x9A", "ABCDEFGH", "A1",
                                "ABCDEFGH\x9A", "ABCDEFGH_", "A", "ABCDEFGH1", "Z9", "_"}) {
    table.EnterSymbol(name, false, 1);
  }
  EXPECT_EQ(SortedNames(table),
            (std::vector<std::string>{"A", "A1", "AB", "ABCDEFGH", "ABCDEFGH1", "ABCDEFGHIJ",
                                      "ABCDEFGH_", "ABCDEFGH\x9A", "A_", "B", "Z9", "_", "\x9A"}));
}

TEST(SymbolTableTest, ReservedWordsRecordNothingAndAreNotListed) {
  SymbolTable table(kLargeBudget);
  table.EnterSymbol("BEGIN", true, 0);
  table.EnterSymbol("END", true, 0);
  table.EnterSymbol("BEGIN", true, 0);  // entered again: no change
  table.EnterSymbol("BEGIN", false, 3);
  table.EnterSymbol("TOTAL", false, 3);
  EXPECT_EQ(SortedNames(table), std::vector<std::string>{"TOTAL"});
  EXPECT_EQ(table.IdentifierCount(), 1);
}

TEST(SymbolTableTest, RecordsEachLineOnceInIncreasingOrder) {
  SymbolTable table(kLargeBudget);
  for (uint32_t line : {7u, 7u, 7u, 9u, 12u, 12u}) table.EnterSymbol("COUNT", false, line);
  table.EnterSymbol("FIRST", false, 12);
  EXPECT_EQ(LinesOf(table, "COUNT"), (std::vector<uint32_t>{7, 9, 12}));
  EXPECT_EQ(LinesOf(table, "FIRST"), std::vector<uint32_t>{12});
  EXPECT_EQ(table.IdentifierCount(), 2);
}

TEST(SymbolTableTest, LargeLineNumbersAndGapsSurviveTheCompactReferences) {
  SymbolTable table(kLargeBudget);
  std::vector<uint32_t> lines{1,     2,     127,     128,         300,        16383,
                              16384, 70000, 2097152, 4000000000u, 4294967295u};
  for (uint32_t line : lines) table.EnterSymbol("BIG", false, line);
  // Many small steps fill several reference blocks of growing size.
  std::vector<uint32_t> many;
  for (uint32_t line = 1; line < 40000; line += 1 + line % 300) many.push_back(line);
  for (uint32_t line : many) table.EnterSymbol("MANY", false, line);
  EXPECT_EQ(LinesOf(table, "BIG"), lines);
  EXPECT_EQ(LinesOf(table, "MANY"), many);
}

TEST(SymbolTableTest, NamesAreSignificantIn255Characters) {
  SymbolTable table(kLargeBudget);
  const std::string stem(254, 'N');
  table.EnterSymbol(stem + "A", false, 1);
  table.EnterSymbol(stem + "B", false, 2);   // differs in the 255th character
  table.EnterSymbol(stem + "AX", false, 3);  // differs only in the 256th: the first entry
  EXPECT_EQ(SortedNames(table), (std::vector<std::string>{stem + "A", stem + "B"}));
  EXPECT_EQ(LinesOf(table, stem + "A"), (std::vector<uint32_t>{1, 3}));
}

TEST(SymbolTableTest, AMillionNamesGiveTheSameOrderInSortedAndShuffledEntry) {
  constexpr int kCount = 1'000'000;
  std::vector<std::string> names;
  names.reserve(kCount);
  char buffer[16];
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(buffer, sizeof buffer, "N%07d", i);
    names.emplace_back(buffer);
  }
  std::vector<std::string> shuffled = names;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));

  SymbolTable in_order(kLargeBudget);
  SymbolTable in_random_order(kLargeBudget);
  for (int i = 0; i < kCount; ++i) {
    in_order.EnterSymbol(names[i], false, static_cast<uint32_t>(i + 1));
    in_random_order.EnterSymbol(shuffled[i], false, static_cast<uint32_t>(i + 1));
  }
  // Each name once more on a later line: found again, not entered twice.
  in_order.EnterSymbol(names[kCount / 2], false, kCount + 1);
  EXPECT_EQ(in_order.IdentifierCount(), kCount);
  EXPECT_EQ(in_random_order.IdentifierCount(), kCount);
  EXPECT_EQ(SortedNames(in_order), names);
  EXPECT_EQ(SortedNames(in_random_order), names);
  EXPECT_EQ(LinesOf(in_order, names[kCount / 2]),
            (std::vector<uint32_t>{kCount / 2 + 1, kCount + 1}));
}

TEST(SymbolTableTest, AHintOfAnotherNamesEntryIsNotTaken) {
  SymbolTable table(kLargeBudget);
  table.EnterSymbol("ALPHA", false, 1);
  table.EnterSymbol("BETA", false, 1);
  uint32_t alpha = table.PrefetchEntry(SymbolTable::HashName("ALPHA"));
  ASSERT_NE(alpha, 0u);
  EXPECT_EQ(table.PrefetchEntry(SymbolTable::HashName("GAMMA")), 0u);
  // The hint stands for the entry of ALPHA: only ALPHA takes a line through it.
  table.EnterHashed("BETA", SymbolTable::HashName("BETA"), false, 2, alpha);
  table.EnterHashed("GAMMA", SymbolTable::HashName("GAMMA"), false, 3, alpha);
  table.EnterHashed("ALPHA", SymbolTable::HashName("ALPHA"), false, 4, alpha);
  EXPECT_EQ(SortedNames(table), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA"}));
  EXPECT_EQ(LinesOf(table, "ALPHA"), (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(LinesOf(table, "BETA"), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(LinesOf(table, "GAMMA"), (std::vector<uint32_t>{3}));
}

TEST(SymbolTableTest, BytesUsedGrowsWithEveryNewNameAndReferenceAndFreeIsTheRest) {
  constexpr int64_t kBudget = 100000;
  SymbolTable table(kBudget);
  EXPECT_EQ(table.BytesUsed(), 0);
  EXPECT_EQ(table.Free(), kBudget);
  int64_t before = table.BytesUsed();
  table.EnterSymbol("BEGIN", true, 0);
  EXPECT_GT(table.BytesUsed(), before + 4) << "a reserved word's node and name count too";
  for (uint32_t line = 1; line <= 2000; ++line) {
    before = table.BytesUsed();
    std::string name = "ID" + std::to_string(line % 37);
    bool is_new = line <= 37;
    table.EnterSymbol(name, false, line);
    if (is_new) {
      EXPECT_GE(table.BytesUsed(), before + static_cast<int64_t>(name.size())) << line;
    } else {
      EXPECT_GE(table.BytesUsed(), before) << line;
    }
    EXPECT_EQ(table.Free(), kBudget - table.BytesUsed());
    // The same name on the same line costs nothing.
    before = table.BytesUsed();
    table.EnterSymbol(name, false, line);
    EXPECT_EQ(table.BytesUsed(), before);
  }
  EXPECT_LT(table.BytesUsed(), kBudget);
}

}  // namespace
}  // namespace quillmark
