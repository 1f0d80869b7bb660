#include "xref/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/run_threads.h"

namespace quillmark {
namespace {

constexpr int64_t kLargeBudget = int64_t{1} << 40;

std::vector<std::string> SortedNames(SymbolTable& table) {
  table.Flush();
  std::vector<std::string> names;
  for (uint32_t id : table.SortedIdentifiers()) names.emplace_back(table.Name(id));
  return names;
}

std::vector<uint32_t> LinesOf(SymbolTable& table, std::string_view name) {
  table.Flush();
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
    table.Add(name, 1);
  }
  EXPECT_EQ(SortedNames(table),
            (std::vector<std::string>{"A", "A1", "AB", "ABCDEFGH", "ABCDEFGH1", "ABCDEFGHIJ",
                                      "ABCDEFGH_", "ABCDEFGH\x9A", "A_", "B", "Z9", "_", "\x9A"}));
}

// Sorted side by side in buckets of their first bytes, the names come in byte order all the
// same: names that share two bytes, eight or all but the last, short ones, and bytes above 127;
// also when every name begins alike, so that the buckets follow the bits the names differ in.
TEST(SymbolTableTest, SortsInByteOrderOnEveryNumberOfThreads) {
  // A small table, bucketed by one byte, and a large one, by two.
  for (auto [total, lead] :
       {std::pair<int, std::string_view>{3000, ""}, {200000, ""}, {3000, "M"}, {200000, "MQ"}}) {
    SymbolTable table(int64_t{1} << 30);
    std::vector<std::string> names;
    uint32_t seed = 1;
    for (int n = 0; n < total; ++n) {
      seed = seed * 1103515245 + 12345;
      static const char* const kStems[] = {"", "A", "AB", "FPC_", "FPC_ANSI", "\xc3\xa9T", "Z"};
      // Built in an array: GCC 12 at -O3 warns falsely (-Wrestrict) on appends to a string here.
      char text[16];
      std::string_view stem = kStems[(seed >> 16) % 7];
      size_t length = lead.copy(text, lead.size());
      length += stem.copy(text + length, stem.size());
      for (uint32_t rest = seed >> 3; rest != 0 && length < 14; rest /= 5) {
        text[length++] = "AE_Z\xc4"[rest % 5];
      }
      if (length == 0) text[length++] = 'Q';
      std::string_view name(text, length);
      names.emplace_back(name);
      table.Add(name, static_cast<uint32_t>(n + 1));
    }
    table.Flush();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (int count : {1, 3, 8}) {
      RunThreads threads(count);
      std::vector<std::string> sorted;
      for (uint32_t id : table.SortedIdentifiers(threads)) sorted.emplace_back(table.Name(id));
      EXPECT_TRUE(sorted == names) << count << " threads, " << names.size() << " names";
    }
  }
}

TEST(SymbolTableTest, ReservedWordsRecordNothingAndAreNotListed) {
  SymbolTable table(kLargeBudget);
  table.AddReserved("BEGIN");
  table.AddReserved("END");
  table.AddReserved("BEGIN");  // entered again: no change
  table.Add("BEGIN", 3);
  table.Add("TOTAL", 3);
  EXPECT_EQ(SortedNames(table), std::vector<std::string>{"TOTAL"});
  EXPECT_EQ(table.IdentifierCount(), 1);
}

TEST(SymbolTableTest, AReservedWordWrittenAsANameIsListedWithThoseLinesAlone) {
  SymbolTable table(kLargeBudget);
  table.AddReserved("BEGIN");
  auto escaped = [&table](std::string_view name, uint32_t line) {
    table.AddEscaped(name, HashName(name), line);
  };
  table.Add("BEGIN", 1);
  table.Add("ALPHA", 1);
  escaped("BEGIN", 2);
  escaped("BEGIN", 2);
  table.Add("BEGIN", 3);
  escaped("BEGIN", 4);
  escaped("GAMMA", 4);  // no reserved word: an identifier as any other
  table.Add("GAMMA", 5);
  // Names waiting in the queue are entered in order around the escaped ones.
  for (uint32_t line = 5; line < 100; ++line) table.Add("ALPHA", line);
  escaped("BEGIN", 100);
  table.Flush();
  EXPECT_EQ(SortedNames(table), (std::vector<std::string>{"ALPHA", "BEGIN", "GAMMA"}));
  EXPECT_EQ(LinesOf(table, "BEGIN"), (std::vector<uint32_t>{2, 4, 100}));
  EXPECT_EQ(LinesOf(table, "GAMMA"), (std::vector<uint32_t>{4, 5}));
  EXPECT_EQ(LinesOf(table, "ALPHA").size(), 96u);
  EXPECT_EQ(table.IdentifierCount(), 3);
}

TEST(SymbolTableTest, RecordsEachLineOnceInIncreasingOrder) {
  SymbolTable table(kLargeBudget);
  for (uint32_t line : {7u, 7u, 7u, 9u, 12u, 12u}) table.Add("COUNT", line);
  table.Add("FIRST", 12);
  EXPECT_EQ(LinesOf(table, "COUNT"), (std::vector<uint32_t>{7, 9, 12}));
  EXPECT_EQ(LinesOf(table, "FIRST"), std::vector<uint32_t>{12});
  EXPECT_EQ(table.IdentifierCount(), 2);
}

TEST(SymbolTableTest, LargeLineNumbersAndGapsSurviveTheCompactReferences) {
  SymbolTable table(kLargeBudget);
  std::vector<uint32_t> lines{1,     2,     127,     128,         300,        16383,
                              16384, 70000, 2097152, 4000000000u, 4294967295u};
  for (uint32_t line : lines) table.Add("BIG", line);
  // Many small steps fill several reference blocks of growing size.
  std::vector<uint32_t> many;
  for (uint32_t line = 1; line < 40000; line += 1 + line % 300) many.push_back(line);
  for (uint32_t line : many) table.Add("MANY", line);
  EXPECT_EQ(LinesOf(table, "BIG"), lines);
  EXPECT_EQ(LinesOf(table, "MANY"), many);
}

std::string Marked(uint32_t line, bool declared) {
  std::string text = std::to_string(line);
  if (declared) text.insert(0, 1, '*');
  return text;
}

/// The lines of a name in a table with marks, a declaring line as "*line".
std::vector<std::string> MarkedLinesOf(SymbolTable& table, std::string_view name) {
  table.Flush();
  std::vector<std::string> lines;
  for (uint32_t id : table.SortedIdentifiers()) {
    if (table.Name(id) != name) continue;
    SymbolTable::LineCursor cursor = table.Lines(id);
    uint32_t line;
    bool declared;
    while (cursor.Next(line, declared)) lines.push_back(Marked(line, declared));
  }
  return lines;
}

TEST(SymbolTableTest, MarksTellTheLinesWhereANameIsDeclared) {
  SymbolTable table(kLargeBudget, true);
  EXPECT_TRUE(table.Marks());
  // A declaring occurrence marks its line, also after a using one on the same line; distances
  // that fill the bits left beside the mark, and more, survive.
  const std::vector<std::pair<uint32_t, bool>> occurrences = {
      {3, true},   {5, false},   {5, true},   {9, false},    {9, false},     {72, true},
      {73, false}, {137, false}, {200, true}, {16584, true}, {16585, false}, {4000000000u, true}};
  for (const auto& [line, declared] : occurrences)
    table.Add("TOTAL", HashName("TOTAL"), line, declared);
  // Many references, so that the marks move from the entry to the blocks.
  std::vector<std::string> many;
  for (uint32_t line = 1; line < 3000; line += 1 + line % 90) {
    table.Add("MANY", HashName("MANY"), line, line % 3 == 0);
    many.push_back(Marked(line, line % 3 == 0));
  }
  EXPECT_EQ(MarkedLinesOf(table, "TOTAL"),
            (std::vector<std::string>{"*3", "*5", "9", "*72", "73", "137", "*200", "*16584",
                                      "16585", "*4000000000"}));
  EXPECT_EQ(MarkedLinesOf(table, "MANY"), many);
}

TEST(SymbolTableTest, UsedTellsANameThatOccursOutsideItsDeclarations) {
  SymbolTable table(kLargeBudget, true);
  for (uint32_t line : {2u, 8u}) table.Add("FORWARDED", HashName("FORWARDED"), line, true);
  table.Add("CALLED", HashName("CALLED"), 3, true);
  table.Add("CALLED", HashName("CALLED"), 3, false);  // declared and used on one line
  table.Add("NEVERDECLARED", HashName("NEVERDECLARED"), 4, false);
  table.Flush();
  std::vector<std::string> unused;
  for (uint32_t id : table.SortedIdentifiers()) {
    if (!table.Used(id)) unused.emplace_back(table.Name(id));
  }
  EXPECT_EQ(unused, std::vector<std::string>{"FORWARDED"});
  EXPECT_EQ(MarkedLinesOf(table, "CALLED"), std::vector<std::string>{"*3"});
}

TEST(SymbolTableTest, NamesAreSignificantIn255Characters) {
  SymbolTable table(kLargeBudget);
  const std::string stem(254, 'N');
  table.Add(stem + "A", 1);
  table.Add(stem + "B", 2);   // differs in the 255th character
  table.Add(stem + "AX", 3);  // differs only in the 256th: the first entry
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
    in_order.Add(names[i], static_cast<uint32_t>(i + 1));
    in_random_order.Add(shuffled[i], static_cast<uint32_t>(i + 1));
  }
  // Each name once more on a later line: found again, not entered twice.
  in_order.Add(names[kCount / 2], kCount + 1);
  in_order.Flush();
  in_random_order.Flush();
  EXPECT_EQ(in_order.IdentifierCount(), kCount);
  EXPECT_EQ(in_random_order.IdentifierCount(), kCount);
  EXPECT_EQ(SortedNames(in_order), names);
  EXPECT_EQ(SortedNames(in_random_order), names);
  EXPECT_EQ(LinesOf(in_order, names[kCount / 2]),
            (std::vector<uint32_t>{kCount / 2 + 1, kCount + 1}));
}

TEST(SymbolTableTest, NamesOfTheSameHashKeepApartWhileTheyWait) {
  // Two names whose hashes collide: a lookup, or an entry fetched ahead for a waiting name,
  // must not take one for the other.
  std::unordered_map<uint32_t, std::string> seen;
  std::string first, second;
  for (int i = 0; second.empty(); ++i) {
    std::string name = std::string("N") + std::to_string(i);
    auto [at, added] = seen.try_emplace(HashName(name), name);
    if (!added) {
      first = at->second;
      second = name;
    }
  }
  SymbolTable table(kLargeBudget);
  table.Add(first, 1);
  // Enough names between, on later lines, for every one to be fetched ahead while it waits.
  for (uint32_t line = 2; line < 200; ++line) {
    table.Add(line % 2 == 0 ? second : first, line);
    table.Add(std::string("OTHER") + std::to_string(line), line);
  }
  std::vector<uint32_t> even, odd{1};
  for (uint32_t line = 2; line < 200; ++line) (line % 2 == 0 ? even : odd).push_back(line);
  EXPECT_EQ(LinesOf(table, first), odd);
  EXPECT_EQ(LinesOf(table, second), even);
  EXPECT_EQ(table.IdentifierCount(), 2 + 198);
}

// Names are compared and sorted a word of eight bytes at a time: names that end at, just
// before or just after a word's end, and that share whole words, keep apart, whatever the
// room or the entry holds past a name's end.
TEST(SymbolTableTest, NamesThatShareWholeWordsKeepApart) {
  const std::string stem = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> names;
  for (size_t length : {1, 7, 8, 9, 15, 16, 17, 24, 25}) names.push_back(stem.substr(0, length));
  names.push_back("ABCDEFGX");   // differs in the last byte of a word
  names.push_back("ABCDEFGHX");  // in the first byte of the next
  SymbolTable table(kLargeBudget);
  uint32_t line = 1;
  // Longer names first and again in turns, so that the rooms and the entries hold the
  // bytes of longer names past a shorter one's end.
  for (int round = 0; round < 40; ++round) {
    for (auto name = names.rbegin(); name != names.rend(); ++name) table.Add(*name, line++);
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(SortedNames(table), sorted);
  for (size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(LinesOf(table, names[k]).size(), 40u) << names[k];
  }
}

TEST(SymbolTableTest, AShortNameSortsFirstWhateverLiesAfterIt) {
  SymbolTable table(kLargeBudget);
  // The entry after the short name's records a line whose bytes sort after every letter.
  constexpr uint32_t kHighBytes = 0x7A7A7A7A;
  table.Add("ABCD", 1);
  table.Add("NEXT", kHighBytes);
  table.Add("ABCDE", kHighBytes + 1);
  table.Add("ABC", kHighBytes + 2);
  EXPECT_EQ(SortedNames(table), (std::vector<std::string>{"ABC", "ABCD", "ABCDE", "NEXT"}));
}

TEST(SymbolTableTest, ANameBuiltInTheRoomIsTakenFromThere) {
  SymbolTable table(kLargeBudget);
  for (uint32_t line = 1; line <= 100; ++line) {
    std::string name = std::string("NAME") + std::to_string(line % 7);
    char* room = table.NameRoom();
    name.copy(room, name.size());
    table.Add(std::string_view(room, name.size()), HashName(name), line);
  }
  EXPECT_EQ(SortedNames(table).size(), 7u);
  EXPECT_EQ(LinesOf(table, "NAME0"),
            (std::vector<uint32_t>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98}));
}

TEST(SymbolTableTest, OverflowedIsExactWhileNamesWait) {
  // Against a table that enters each name at once, at every budget near where it runs low.
  for (int64_t budget = 1000; budget < 3000; budget += 37) {
    SymbolTable waiting(budget);
    SymbolTable at_once(budget);
    for (uint32_t line = 1; line <= 60 && !at_once.Overflowed(); ++line) {
      std::string name =
          std::string("NAME") + std::to_string(line % 11) + std::string(line % 5, 'X');
      waiting.Add(name, line);
      at_once.Add(name, line);
      at_once.Flush();
      ASSERT_EQ(waiting.Overflowed(), at_once.Overflowed()) << budget << " " << line;
    }
    waiting.Flush();
    EXPECT_EQ(waiting.BytesUsed(), at_once.BytesUsed()) << budget;
  }
  // Marks change the references' bytes, but never what Overflowed says while names wait.
  for (int64_t budget = 1000; budget < 3000; budget += 37) {
    SymbolTable waiting(budget, true);
    SymbolTable at_once(budget, true);
    for (uint32_t line = 1; line <= 200 && !at_once.Overflowed(); line += 1 + line % 70) {
      std::string name = std::string("NAME") + std::to_string(line % 11);
      waiting.Add(name, HashName(name), line, line % 2 == 0);
      at_once.Add(name, HashName(name), line, line % 2 == 0);
      at_once.Flush();
      ASSERT_EQ(waiting.Overflowed(), at_once.Overflowed()) << budget << " " << line;
    }
  }
}

// What a table holds: every identifier in order with its lines and marks, and the figures.
std::string Contents(SymbolTable& table) {
  table.Flush();
  std::string contents = std::to_string(table.IdentifierCount()) + " identifiers, " +
                         std::to_string(table.BytesUsed()) + " bytes\n";
  for (uint32_t id : table.SortedIdentifiers()) {
    contents += table.Name(id);
    SymbolTable::LineCursor cursor = table.Lines(id);
    for (uint32_t line; cursor.Next(line);) contents.append(" ").append(std::to_string(line));
    contents += "\n";
  }
  return contents;
}

// Names split into shards by their hash give the same table as in one: the same figures at
// every step, the same names and lines; also when the shards are entered side by side.
TEST(SymbolTableTest, ShardsChangeNoFigureAndNoResult) {
  std::mt19937 random(7);
  struct Occurrence {
    std::string name;
    uint32_t line;
    bool escaped;
  };
  std::vector<Occurrence> occurrences;
  for (uint32_t line = 1; line <= 40000; line += 1 + random() % 3) {
    // Names met often and names met once, reserved words among them.
    const uint32_t pick = random() % 100;
    std::string name = pick < 5 ? "BEGIN" : pick < 60 ? "N" : "ONCE";
    if (pick >= 5) name.append(std::to_string(pick < 60 ? random() % 300 : line));
    occurrences.push_back({name, line, pick < 2});
  }
  auto fill = [&](SymbolTable& table) {
    table.AddReserved("BEGIN");
    for (const Occurrence& o : occurrences) {
      if (o.escaped) {
        table.AddEscaped(o.name, HashName(o.name), o.line);
      } else {
        table.Add(o.name, o.line);
      }
    }
  };
  SymbolTable one(kLargeBudget);
  SymbolTable four(kLargeBudget, false, 4);
  EXPECT_EQ(four.ShardCount(), 4u);
  EXPECT_EQ(SymbolTable(kLargeBudget, false, 3).ShardCount(), 2u);
  fill(one);
  fill(four);
  EXPECT_EQ(Contents(four), Contents(one));
  // At every budget the tables run low at the same occurrence.
  for (int64_t budget = 2000; budget < 60000; budget += 4999) {
    SymbolTable small_one(budget);
    SymbolTable small_four(budget, false, 4);
    size_t stop_one = 0;
    size_t stop_four = 0;
    for (; stop_one < occurrences.size() && !small_one.Overflowed(); ++stop_one) {
      small_one.Add(occurrences[stop_one].name, occurrences[stop_one].line);
    }
    for (; stop_four < occurrences.size() && !small_four.Overflowed(); ++stop_four) {
      small_four.Add(occurrences[stop_four].name, occurrences[stop_four].line);
    }
    EXPECT_EQ(stop_four, stop_one) << budget;
    EXPECT_EQ(small_four.BytesUsed(), small_one.BytesUsed()) << budget;
  }
  // Each name's lines gathered, then entered a shard to a thread.
  std::vector<std::string> names;
  std::unordered_map<std::string, std::vector<uint32_t>> lines;
  for (const Occurrence& o : occurrences) {
    std::vector<uint32_t>& of_name = lines[o.name];
    if (of_name.empty()) names.push_back(o.name);
    if (of_name.empty() || of_name.back() != o.line) of_name.push_back(o.line);
  }
  SymbolTable gathered(kLargeBudget);
  SymbolTable side_by_side(kLargeBudget, false, 4);
  gathered.AddReserved("BEGIN");
  side_by_side.AddReserved("BEGIN");
  side_by_side.Flush();
  for (const std::string& name : names) {
    std::string room = name + std::string(8, '\0');
    gathered.AddLines(std::string_view(room.data(), name.size()), HashName(name), lines[name]);
  }
  RunThreads threads(4);
  threads.ForEach(side_by_side.ShardCount(), [&](size_t shard) {
    for (const std::string& name : names) {
      const uint32_t hash = HashName(name);
      if (side_by_side.ShardOf(hash) != shard) continue;
      std::string room = name + std::string(8, '\0');
      side_by_side.AddLinesBeside(std::string_view(room.data(), name.size()), hash, lines[name]);
    }
  });
  EXPECT_EQ(Contents(side_by_side), Contents(gathered));
}

TEST(SymbolTableTest, BytesUsedGrowsWithEveryNewNameAndReferenceAndFreeIsTheRest) {
  constexpr int64_t kBudget = 100000;
  SymbolTable table(kBudget);
  EXPECT_EQ(table.BytesUsed(), 0);
  EXPECT_EQ(table.Free(), kBudget);
  int64_t before = table.BytesUsed();
  table.AddReserved("BEGIN");
  EXPECT_GT(table.BytesUsed(), before + 4) << "a reserved word's node and name count too";
  for (uint32_t line = 1; line <= 2000; ++line) {
    before = table.BytesUsed();
    std::string name = std::string("ID") + std::to_string(line % 37);
    bool is_new = line <= 37;
    table.Add(name, line);
    table.Flush();
    if (is_new) {
      EXPECT_GE(table.BytesUsed(), before + static_cast<int64_t>(name.size())) << line;
    } else {
      EXPECT_GE(table.BytesUsed(), before) << line;
    }
    EXPECT_EQ(table.Free(), kBudget - table.BytesUsed());
    // The same name on the same line costs nothing.
    before = table.BytesUsed();
    table.Add(name, line);
    table.Flush();
    EXPECT_EQ(table.BytesUsed(), before);
  }
  EXPECT_LT(table.BytesUsed(), kBudget);
}

}  // namespace
}  // namespace quillmark
