/*
 * Checks the help file from lookup to display, on an in-memory file system with recording consoles
 * and terminals. The LoadHelp tests pin the slot layout and the line limit, the table of lookup
 * cases pins which name wins, and the ShowHelp tests run lookup, loading and output together, with
 * a screen and without one.
 */
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "help/help_pager.h"
#include "help/recording_terminal.h"
#include "help/show_help.h"
#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

// Numbering from 1 makes line n land in slot n once loaded.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Three lines, the last without a line end, fill slots 1 to 3, so slot 0 reads "4".
TEST(LoadHelpTest, KeepsLinesAndPutsTheEndIndexInSlotZero) {
  MemoryFileSystem files;
  files.AddFile("/h/q.hlp", "first\r\n" + std::string(90, 'x') + "\r\nlast without end");
  RecordingConsole console;
  HelpLines lines = LoadHelp(files, "/h/q.hlp", console);
  ASSERT_EQ(lines.slots.size(), 4u);
  EXPECT_EQ(lines.slots[0], "4");
  EXPECT_EQ(lines.EndIndex(), 4);
  EXPECT_EQ(lines.slots[1], "first");
  EXPECT_EQ(lines.slots[2], std::string(80, 'x')) << "a long line keeps 80 characters";
  EXPECT_EQ(lines.slots[3], "last without end");
}

// An empty file leaves only slot 0, so its end index is 1. Code 26 at the start of the second line
// ends the input there, and just "one" is counted.
TEST(LoadHelpTest, EmptyFileAndCodeTwentySix) {
  MemoryFileSystem files;
  files.AddFile("/h/empty.hlp", "");
  files.AddFile("/h/eof.hlp", "one\r\n\x1aignored\r\n");
  RecordingConsole console;
  EXPECT_EQ(LoadHelp(files, "/h/empty.hlp", console).EndIndex(), 1);
  EXPECT_EQ(LoadHelp(files, "/h/eof.hlp", console).EndIndex(), 2);
}

TEST(LoadHelpTest, TwoHundredLinesLoadAndOneMoreStops) {
  MemoryFileSystem files;
  files.AddFile("/h/full.hlp", NumberedLines(200));
  files.AddFile("/h/over.hlp", NumberedLines(201));
  RecordingConsole console;
  HelpLines full = LoadHelp(files, "/h/full.hlp", console);
  EXPECT_EQ(full.EndIndex(), 201);
  EXPECT_EQ(full.slots[200], "line 200");
  // Fatal arrives here as a ProgramExit exception, so the test can go on and look at the message.
  try {
    LoadHelp(files, "/h/over.hlp", console);
    FAIL() << "a file of 201 lines must stop the run";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kExitFault);
  }
  // The one error must come from the 201-line file: the comparison also shows that the full file
  // wrote none.
  EXPECT_EQ(console.errors, std::vector<std::string>{"Internal HELP buffer too small (200 lines)"});
}

struct LookupCase {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* label;
  std::string program_path;
  std::string help_dir;  // the value of HELPDIR, empty when not set
  std::vector<std::string> existing;
  std::string expected;
};

// GoogleTest finds this by argument lookup and prints the label instead of the struct's bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

class HelpLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(HelpLookupTest, FindsTheHelpFile) {
  const LookupCase& c = GetParam();
  MemoryFileSystem files;
  for (const std::string& name : c.existing) files.AddFile(name, "text\r\n");
  EXPECT_EQ(FormHelpFileName(files, HelpPlaces{c.program_path, c.help_dir, "/data"}), c.expected);
}

// The share and data folder rows need the search to pass over names that do not exist:
// "/data/quillmark.hlp" is the third candidate. The other rows expect the first candidate, which
// is also the answer when nothing is found. With HELPDIR set there is a single candidate, so a
// file beside the executable has no say.
const LookupCase kLookupCases[] = {
    {"helpdir_with_separator", "/opt/bin/quillmark", "/h/", {}, "/h/quillmark.HLP"},
    {"helpdir_gets_a_separator", "/opt/bin/quillmark", "/h", {}, "/h/quillmark.HLP"},
    {"helpdir_name_cut_at_first_dot", "/opt/bin/xr.v2.exe", "C:\\HELP\\", {}, "C:\\HELP\\xr.HLP"},
    {"helpdir_wins_over_a_file_beside",
     "/opt/bin/quillmark",
     "/h",
     {"/opt/bin/quillmark.hlp"},
     "/h/quillmark.HLP"},
    {"beside_the_executable",
     "/opt/bin/quillmark",
     "",
     {"/opt/bin/quillmark.hlp"},
     "/opt/bin/quillmark.HLP"},
    {"extension_replaced", "/opt/bin/xr.exe", "", {"/opt/bin/XR.HLP"}, "/opt/bin/xr.HLP"},
    {"dot_in_a_directory_is_no_extension",
     "/home/u/.local/bin/quillmark",
     "",
     {"/home/u/.local/bin/quillmark.hlp"},
     "/home/u/.local/bin/quillmark.HLP"},
    {"share_folder_of_the_installation",
     "/p/bin/quillmark",
     "",
     {"/p/bin/../share/quillmark/quillmark.hlp"},
     "/p/bin/../share/quillmark/quillmark.hlp"},
    {"data_folder", "/p/bin/quillmark", "", {"/data/quillmark.hlp"}, "/data/quillmark.hlp"},
    {"none_found_names_the_first", "/p/bin/quillmark", "", {}, "/p/bin/quillmark.HLP"},
};

INSTANTIATE_TEST_SUITE_P(Names, HelpLookupTest, testing::ValuesIn(kLookupCases),
                         [](const testing::TestParamInfo<LookupCase>& param) {
                           return std::string(param.param.label);
                         });

struct ShowHelpFixture {
  MemoryFileSystem files;
  RecordingConsole console;
  UpperTable upper;
};

TEST(ShowHelpTest, PagesOnAScreen) {
  ShowHelpFixture f;
  f.files.AddFile("/h/quillmark.hlp", "one\r\n.PA\r\ntwo\r\n");
  // N steps over the page break in slot 2 to the page at slot 3, then 27 (Esc) leaves the pager,
  // giving two pages.
  RecordingTerminal terminal({'N', 27});
  HelpServices services{f.files, f.console, f.upper, terminal, "/opt/bin/quillmark", "/h"};
  ShowHelp(services);
  ASSERT_EQ(terminal.pages.size(), 2u);
  EXPECT_EQ(terminal.pages[1].front(), "     two");
  EXPECT_EQ(f.console.written, "");
}

TEST(ShowHelpTest, WritesPlainTextWithoutAScreen) {
  ShowHelpFixture f;
  f.files.AddFile("/h/quillmark.hlp", "\x02one\x02\r\n.PA\r\ntwo\r\n");
  // No keys are supplied and the terminal is not a screen, so the text must go to the console
  // without a key being read.
  RecordingTerminal terminal({}, false);
  HelpServices services{f.files, f.console, f.upper, terminal, "/opt/bin/quillmark", "/h"};
  ShowHelp(services);
  // The intensity codes are dropped, and the page break turns into one empty line between the
  // pages.
  EXPECT_EQ(f.console.written, "one\n\ntwo\n");
  EXPECT_EQ(terminal.transcript, "");
  EXPECT_EQ(terminal.keys_read, 0);
}

TEST(ShowHelpTest, MissingFile) {
  ShowHelpFixture f;
  // Code 13 is Enter, the key that ends the wait after the message.
  RecordingTerminal screen({13});
  HelpServices on_screen{f.files, f.console, f.upper, screen, "/opt/bin/quillmark", "/h"};
  ShowHelp(on_screen);
  EXPECT_EQ(screen.transcript,
            "<at 2,25>No help available for command quillmark. Press <RETURN>\n");

  RecordingTerminal no_screen({}, false);
  HelpServices plain{f.files, f.console, f.upper, no_screen, "/opt/bin/quillmark", "/h"};
  ShowHelp(plain);
  // Both runs share this console, so an exact match also shows that the run on a screen wrote
  // nothing to it.
  EXPECT_EQ(f.console.written, "No help available for command quillmark.\n");
}

}  // namespace
}  // namespace quillmark
