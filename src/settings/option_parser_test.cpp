/*
 * Checks how option text such as /PAGE:66/LIST is split into groups, matched to table rows and
 * stored. The FindOption tests look at name matching alone; the ParseOptions tests go through the
 * Parse helpers, which build the context and turn a stop into a returned error line. ParseOptions
 * writes into the rows it is handed, so tests that loop over cases build new rows for each one.
 */
#include "settings/option_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

// Runs ParseOptions on the rows; gives the error line it stopped with, or nothing.
std::optional<std::string> Parse(std::string_view text, std::span<OptionEntry> rows,
                                 MemoryFileSystem& files) {
  UpperTable upper;
  RecordingConsole console;
  // The prefix is left at its default, so the error lines expected below start with "Environment:
  // ".
  SettingsContext context{upper, files, console};
  try {
    ParseOptions(text, rows, context);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kExitFault);
    EXPECT_EQ(console.errors.size(), 1u);
    // Even a stop without an error line gives an engaged optional, so it is not mistaken for
    // success, which gives nullopt.
    return console.errors.empty() ? std::string() : console.errors.back();
  }
  EXPECT_TRUE(console.errors.empty());
  return std::nullopt;
}

std::optional<std::string> Parse(std::string_view text, std::span<OptionEntry> rows) {
  MemoryFileSystem files;
  return Parse(text, rows, files);
}

TEST(FindOptionTest, FindsTheOneRowThatTheNameBegins) {
  const SettingsTables tables = DefaultSettingsTables();
  // Results count rows from 1, so PAGE, which is kPageRow 0 in the table, is expected as 1. No
  // match gives 0 and several matches give -1. PAGES gives 0 because it is longer than PAGE, and
  // AGE because a match must start at the name's first letter.
  const std::pair<const char*, int> cases[] = {
      {"P", 1},        {"page", 1},      {"PAGE", 1}, {"PaG", 1}, {"S", 2}, {"W", 3}, {"co", 4},
      {"COMPRESS", 4}, {"I", 5},         {"N", 6},    {"l", 7},   {"X", 8}, {"V", 9}, {"d", 10},
      {"PAGES", 0},    {"COMPRESSX", 0}, {"Z", 0},    {"AGE", 0}, {"", -1},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(FindOption(name, tables.options, UpperTable()), expected) << '"' << name << '"';
  }
}

TEST(FindOptionTest, SharedBeginningsAreNotUniqueAndExactNamesAreNotFavoured) {
  const std::vector<OptionEntry> rows = {
      {OptionKind::kOnOff, false, "PAGE", 0, "ON"},
      {OptionKind::kOnOff, false, "PAUSE", 0, "ON"},
      {OptionKind::kOnOff, false, "LIST", 0, "ON"},
      {OptionKind::kOnOff, false, "LISTING", 0, "ON"},
  };
  // PA begins both PAGE and PAUSE and gives -1, while PAU leaves row 2 alone. LIST gives -1
  // although a row has just that name, because LISTING begins with it too; LISTI is the shortest
  // form that reaches row 4.
  const std::pair<const char*, int> cases[] = {
      {"PA", -1}, {"pag", 1}, {"PAU", 2}, {"LIST", -1}, {"LISTI", 4}, {"LISTINGS", 0},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(FindOption(name, rows, UpperTable()), expected) << name;
  }
}

TEST(ParseOptionsTest, StopsWithTheMessageOfTheFirstBadGroup) {
  // Only the first colon of a group ends the name, so /list:on:x is judged by the value on:x. A
  // text that holds a slash but does not start with one still loses its first character:
  // PAGE:66/LIST looks for AGE. Value errors show the row's full name, while unknown names are
  // shown as typed.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "Environment:  Option must be specifyed: /"},
      {"/:5", "Environment:  Option must be specifyed: /"},
      {"/L/", "Environment:  Option must be specifyed: /"},
      {"/L//X", "Environment:  Option must be specifyed: /"},
      {"P/L", "Environment:  Option must be specifyed: /"},
      {"PAGE:66/LIST", "Environment:  Option not found:  /AGE"},
      {"/PAGES", "Environment:  Option not found:  /PAGES"},
      {"/pages:66", "Environment:  Option not found:  /pages"},
      {"/COMPRESSX", "Environment:  Option not found:  /COMPRESSX"},
      {"/L:OFF/Zap:1/Q", "Environment:  Option not found:  /Zap"},
      {"/L:maybe", "Environment: Illegal ON/OFF option: /LIST:maybe"},
      {"/list:on:x", "Environment: Illegal ON/OFF option: /LIST:on:x"},
      {"/L:OFF/L:yes", "Environment: Illegal ON/OFF option: /LIST:yes"},
      {"/P:66X", "Environment: Illegal numeric option: /PAGE:66X"},
      {"/P:", "Environment: Illegal numeric option: /PAGE:"},
      {"/PAGE", "Environment: Illegal numeric option: /PAGE:"},
      {"/w:5 ", "Environment: Illegal numeric option: /WIDTH:5 "},
      {"/V:2147483648", "Environment: Illegal numeric option: /VERSION:2147483648"},
      {"/S:1:2", "Environment: Illegal numeric option: /SPACING:1:2"},
  };
  for (const auto& [text, message] : cases) {
    SettingsTables tables = DefaultSettingsTables();
    EXPECT_EQ(Parse(text, tables.options), std::optional<std::string>(message)) << text;
  }
}

TEST(ParseOptionsTest, StoresEachValueByItsKind) {
  struct Case {
    const char* text;
    OptionRow row;
    const char* text_value;
    int32_t num_value;
  };
  // The typed text is kept beside the number: $42 stays as text and gives 4 * 16 + 2 = 66. 70000
  // is kept whole, since the cut to 16 bits comes later, in DeriveRunSettings. Of two values for
  // one option the later one wins, so /P:10/P:20 leaves 20.
  const Case cases[] = {
      {"/l:off", kListRow, "OFF", 0},
      {"/L", kListRow, "ON", 0},
      {"/L:", kListRow, "ON", 0},
      {"/C:oFf", kCompressRow, "OFF", 0},
      {"/COMPRESS:off", kCompressRow, "OFF", 0},
      {"/PAGE:$42", kPageRow, "$42", 66},
      {"/p:-5", kPageRow, "-5", -5},
      {"/P: 7", kPageRow, " 7", 7},
      {"/W:70000", kWidthRow, "70000", 70000},
      {"/D:Hplaser", kDeviceRow, "Hplaser", 0},
      {"/D:a:b:", kDeviceRow, "a:b:", 0},
      {"/D", kDeviceRow, "", 0},
      {"/P:10/P:20", kPageRow, "20", 20},
      {"/C:on/S:3/C:Off", kCompressRow, "OFF", 0},
      {"/M", kMarksRow, "ON", 0},
      {"/marks:off", kMarksRow, "OFF", 0},
      {"/F", kFilesRow, "ON", 0},
      {"/FI:On", kFilesRow, "ON", 0},
      {"/D:html", kDeviceRow, "html", 0},
  };
  for (const Case& c : cases) {
    SettingsTables tables = DefaultSettingsTables();
    ASSERT_EQ(Parse(c.text, tables.options), std::nullopt) << c.text;
    const OptionEntry& row = tables.options[c.row];
    EXPECT_EQ(row.text_value, c.text_value) << c.text;
    EXPECT_EQ(row.num_value, c.num_value) << c.text;
    EXPECT_TRUE(row.given) << c.text;
  }
}

TEST(ParseOptionsTest, TextWithoutAGroupChangesNothing) {
  const SettingsTables built_in_tables = DefaultSettingsTables();
  // PAGE:66 has no slash and so holds no group, in contrast to PAGE:66/LIST above, which is an
  // error.
  for (const char* text : {"", "PAGE:66", "  "}) {
    SettingsTables tables = DefaultSettingsTables();
    ASSERT_EQ(Parse(text, tables.options), std::nullopt) << text;
    for (size_t row = 0; row < kOptionCount; ++row) {
      const OptionEntry& built_in = built_in_tables.options[row];
      EXPECT_EQ(tables.options[row].text_value, built_in.text_value) << text;
      EXPECT_EQ(tables.options[row].num_value, built_in.num_value) << text;
      EXPECT_FALSE(tables.options[row].given) << text;
    }
  }
}

TEST(ParseOptionsTest, OnOffValueIsCheckedEvenWhenAlreadyGiven) {
  SettingsTables tables = DefaultSettingsTables();
  ASSERT_EQ(Parse("/L:OFF", tables.options), std::nullopt);
  ASSERT_TRUE(tables.options[kListRow].given);
  // StoreValue works out given anew from each value, so the mark left by /L:OFF does not excuse a
  // bad one.
  EXPECT_EQ(Parse("/L:maybe", tables.options),
            std::optional<std::string>("Environment: Illegal ON/OFF option: /LIST:maybe"));
}

TEST(ParseOptionsTest, OtherKindsOfRows) {
  MemoryFileSystem files;
  files.AddFile("lib.pas", "");
  files.AddFile("sub.d/lib", "");
  files.AddFile("notes.txt", "");
  struct Case {
    const char* text;
    const char* error;  // nullptr: accepted
    const char* text_value;
  };
  // A dot anywhere in the value keeps the extension off, even in a folder: sub.d\lib does not get
  // .PAS, while lib becomes LIB.PAS.
  const Case cases[] = {
      {"/U:MiXed", nullptr, "MIXED"},
      {"/U", nullptr, ""},
      {"/F:lib", nullptr, "LIB.PAS"},
      {"/F:Notes.txt", nullptr, "NOTES.TXT"},
      {"/F:sub.d\\lib", nullptr, "SUB.D\\LIB"},
      {"/F:nope", "Environment: File not known, option: /FILE:nope", nullptr},
      {"/F", "Environment: File not known, option: /FILE:", nullptr},
      {"/K:1", "Environment: Illegal syntax, option: KIND", nullptr},
  };
  for (const Case& c : cases) {
    // The built-in option table has none of these kinds. The rows are made anew for each case
    // because storing a file name replaces the default extension held in text_value. Kind 7
    // matches no case in StoreValue and must reach its closing error.
    std::vector<OptionEntry> rows = {
        {OptionKind::kUpperText, false, "UPPER", 0, "X"},
        {OptionKind::kFileName, false, "FILE", 0, ".PAS"},
        {static_cast<OptionKind>(7), false, "KIND", 0, ""},
    };
    std::optional<std::string> error = Parse(c.text, rows, files);
    if (c.error != nullptr) {
      EXPECT_EQ(error, std::optional<std::string>(c.error)) << c.text;
      continue;
    }
    ASSERT_EQ(error, std::nullopt) << c.text;
    const OptionEntry& row = c.text[1] == 'U' ? rows[0] : rows[1];
    EXPECT_EQ(row.text_value, c.text_value) << c.text;
    EXPECT_TRUE(row.given) << c.text;
  }
}

}  // namespace
}  // namespace quillmark
