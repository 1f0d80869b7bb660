/*
 * Checks both ways of building an UpperTable, code by code where the whole map is known. The
 * built-in table is compared with a second copy of its pairs, and tables built from LocaleFacts
 * must follow those facts alone. The last test covers whole strings through UpperStr.
 */
#include "base/upper_table.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// The national letters of the built-in table and their upper-case forms.
constexpr int kBuiltInHighPairs[][2] = {
    {129, 154}, {130, 69}, {131, 65}, {132, 142}, {133, 65},  {134, 143}, {135, 128}, {136, 69},
    {137, 69},  {138, 69}, {139, 73}, {140, 73},  {141, 73},  {145, 146}, {147, 79},  {148, 153},
    {149, 79},  {150, 85}, {151, 85}, {152, 89},  {155, 157}, {159, 158}, {166, 167}, {169, 170},
};

// The pairs are repeated here rather than shared with the table, so a change to one of the two
// lists makes the test fail.
int ExpectedBuiltIn(int c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  for (const auto& pair : kBuiltInHighPairs) {
    if (pair[0] == c) return pair[1];
  }
  return c;
}

TEST(UpperTableTest, BuiltInTableHoldsExactlyItsPairs) {
  UpperTable table;
  int changed = 0;
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(table.UpCaseChar(static_cast<unsigned char>(c)), ExpectedBuiltIn(c)) << "code " << c;
    if (table.UpCaseChar(static_cast<unsigned char>(c)) != c) ++changed;
  }
  // 26 ASCII letters and 24 national pairs change; the other 206 codes map to themselves.
  EXPECT_EQ(changed, 50);
  EXPECT_EQ(table.UpCaseChar(130), 69);
  EXPECT_EQ(table.UpCaseChar(132), 142);
  EXPECT_EQ(table.UpCaseChar(135), 128);
  // Code 164 is in no pair and stays as it is.
  EXPECT_EQ(table.UpCaseChar(164), 164);
}

TEST(UpperTableTest, CLocaleMapsOnlyAsciiLetters) {
  // What the C locale states: every code from 128 up is its own upper case.
  LocaleFacts facts;
  for (int i = 0; i < 128; ++i) facts.upper_high[i] = static_cast<unsigned char>(128 + i);
  // Facts filled in by hand and default facts must give the same table, which holds the default of
  // upper_high to the identity.
  for (const LocaleFacts& given : {facts, LocaleFacts{}}) {
    UpperTable table(given);
    for (int c = 0; c < 256; ++c) {
      int expected = c >= 'a' && c <= 'z' ? c - 32 : c;
      EXPECT_EQ(table.UpCaseChar(static_cast<unsigned char>(c)), expected) << "code " << c;
    }
  }
}

TEST(UpperTableTest, HighCodesFollowTheLocaleNotTheBuiltInPairs) {
  // A Latin-1 style locale: 224..254 fold to 192..222, except the division sign 247.
  LocaleFacts facts;
  for (int c = 224; c <= 254; ++c) {
    if (c != 247) facts.upper_high[c - 128] = static_cast<unsigned char>(c - 32);
  }
  UpperTable table(facts);
  EXPECT_EQ(table.UpCaseChar(233), 201);
  EXPECT_EQ(table.UpCaseChar(254), 222);
  EXPECT_EQ(table.UpCaseChar(201), 201);
  EXPECT_EQ(table.UpCaseChar(247), 247);
  // The loop above stops at 254, so 255 keeps its default.
  EXPECT_EQ(table.UpCaseChar(255), 255);
  // Pairs of the built-in table that the locale leaves unchanged are gone.
  EXPECT_EQ(table.UpCaseChar(130), 130);
  EXPECT_EQ(table.UpCaseChar(132), 132);
  EXPECT_EQ(table.UpCaseChar('q'), 'Q');
  EXPECT_EQ(table.UpCaseChar(26), 26);
}

TEST(UpperTableTest, UpperStrKeepsLengthAndMapsEachCharacter) {
  UpperTable table;
  EXPECT_EQ(table.UpperStr(""), "");
  EXPECT_EQ(table.UpperStr("prog_2.pas {x} 9+1=10;"), "PROG_2.PAS {X} 9+1=10;");
  // Code 0x82 is 130, which maps to 69, "E". The explicit length 4 carries the text past its zero
  // byte, which must not end the conversion.
  EXPECT_EQ(table.UpperStr(std::string("a\x82\0z", 4)), std::string("A\x45\0Z", 4));

  std::string long_text;
  std::string expected;
  // The pattern has 11 characters, so i % 11 never reaches its terminating zero.
  for (int i = 0; i < 255; ++i) {
    long_text += static_cast<char>("abc XYZ09_,"[i % 11]);
    expected += static_cast<char>("ABC XYZ09_,"[i % 11]);
  }
  std::string upper = table.UpperStr(long_text);
  EXPECT_EQ(upper.size(), 255u);
  EXPECT_EQ(upper, expected);
}

}  // namespace
}  // namespace quillmark
