/*
 * Checks how a command line becomes settings, defines and include folders. ApplyCommandLine runs
 * ParseParameters on fresh tables, an in-memory file system and a recording console, and turns a
 * run that stops by ProgramExit into the error text of an Outcome, so that a test can compare
 * success and failure in the same way. The files set up beforehand matter, as they decide whether
 * a name is found and whether an argument with a "/" is a path or options. Expected messages are
 * compared whole, so a change of wording in the settings code shows here.
 */
#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

// One command line applied to the tables; `error` is the line it stopped with, if any.
struct Outcome {
  SettingsTables tables = DefaultSettingsTables();
  std::optional<std::string> error;
  std::vector<std::string> include_folders;
  std::vector<DefineArgument> defines;
};

// With no `parameters` the built-in rows of the outcome's own tables are filled. Rows that a test
// passes are changed in place, so it reads the results from its own vector and not from the
// outcome.
Outcome ApplyCommandLine(const std::vector<std::string>& arguments, MemoryFileSystem& files,
                         std::span<OptionEntry> parameters = {}) {
  Outcome outcome;
  if (parameters.empty()) parameters = outcome.tables.parameters;
  UpperTable upper;
  RecordingConsole console;
  SettingsContext context{upper, files, console};
  try {
    DashArguments dash = ParseParameters(arguments, parameters, outcome.tables.options, context);
    outcome.include_folders = dash.include_folders;
    outcome.defines = dash.defines;
    EXPECT_TRUE(console.errors.empty());
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kExitFault);
    EXPECT_EQ(console.errors.size(), 1u);
    // The expectation above does not end the function, so an empty list is still tested for before
    // back() is called.
    outcome.error = console.errors.empty() ? std::string() : console.errors.back();
  }
  // Holds after success and after a failure, as the prefix is set before the first argument is
  // read.
  EXPECT_EQ(context.source_prefix, "Parameters: ");
  return outcome;
}

MemoryFileSystem FilesWithProgram() {
  MemoryFileSystem files;
  files.AddFile("prog.pas", "program P; begin end.\n");
  files.AddFile("foo.pas", "");
  return files;
}

// One row of the case's kind takes the single argument, which shows what the kind does to it: text
// keeps its case, upper text and file names are raised, and "$10" is read as hexadecimal 16. The
// kind 9 is none of those used before it and must give a syntax error with the row's name, Q.
TEST(ParseParametersTest, StoresPositionalArgumentsByTheirRowKind) {
  MemoryFileSystem files;
  files.AddFile("prog.pas", "");
  struct Case {
    OptionKind kind;
    const char* argument;
    const char* error;  // nullptr: accepted
    const char* text_value;
    int32_t num_value;
  };
  const Case cases[] = {
      {OptionKind::kOnOff, "on", nullptr, "ON", 0},
      {OptionKind::kOnOff, "Off", nullptr, "OFF", 0},
      {OptionKind::kOnOff, "maybe", "Parameters: Illegal ON/OFF parameter: maybe", nullptr, 0},
      {OptionKind::kNumeric, "$10", nullptr, "$10", 16},
      {OptionKind::kNumeric, "-7", nullptr, "-7", -7},
      {OptionKind::kNumeric, "7x", "Parameters: Illegal numeric parameter: 7x", nullptr, 0},
      {OptionKind::kText, "MiXed", nullptr, "MiXed", 0},
      {OptionKind::kUpperText, "MiXed", nullptr, "MIXED", 0},
      {OptionKind::kFileName, "prog", nullptr, "PROG.PAS", 0},
      {OptionKind::kFileName, "Prog.Pas", nullptr, "PROG.PAS", 0},
      {OptionKind::kFileName, "nope", "Parameters: File not known, parameter: nope", nullptr, 0},
      {static_cast<OptionKind>(9), "x", "Parameters: Illegal syntax, option: Q", nullptr, 0},
  };
  for (const Case& c : cases) {
    // A new row for every case, since `given` and the values would otherwise carry over.
    std::vector<OptionEntry> rows = {{c.kind, false, "Q", 0, ".PAS"}};
    // After "--", so that "-7" is a parameter.
    Outcome outcome = ApplyCommandLine({"--", c.argument}, files, rows);
    if (c.error != nullptr) {
      EXPECT_EQ(outcome.error, std::optional<std::string>(c.error)) << c.argument;
      continue;
    }
    ASSERT_EQ(outcome.error, std::nullopt) << c.argument;
    EXPECT_EQ(rows[0].text_value, c.text_value) << c.argument;
    EXPECT_EQ(rows[0].num_value, c.num_value) << c.argument;
    EXPECT_TRUE(rows[0].given) << c.argument;
  }
}

// The first argument gets its row's default extension, so "prog" becomes PROG.PAS; the second
// fills the listing row.
TEST(ParseParametersTest, BuiltInRowsTakeTheMainFileAndTheListing) {
  MemoryFileSystem files = FilesWithProgram();
  Outcome outcome = ApplyCommandLine({"prog", "out.lst"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "PROG.PAS");
  EXPECT_TRUE(outcome.tables.parameters[kMainFileRow].given);
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "OUT.LST");

  // Options alone leave both rows as built in.
  outcome = ApplyCommandLine({"/L:OFF"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, ".PAS");
  EXPECT_FALSE(outcome.tables.parameters[kMainFileRow].given);
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "PRN");
  EXPECT_EQ(outcome.tables.options[kListRow].text_value, "OFF");
}

// "/ZZ" is only collected while the loop runs, so in the second case the third positional
// argument, "b", stops the run before "/ZZ" or "/L:bad" is looked at. With two built-in rows,
// three positional arguments are one too many.
TEST(ParseParametersTest, PositionalErrorsComeBeforeOptionErrors) {
  MemoryFileSystem files = FilesWithProgram();
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"prog.pas", "a.lst", "b"}, "Parameters: Too many parameters"},
      {{"/ZZ", "prog.pas", "a.lst", "/L:bad", "b"}, "Parameters: Too many parameters"},
      {{"/ZZ", "nope.pas"}, "Parameters: File not known, parameter: nope.pas"},
      {{"prog.pas", "/ZZ"}, "Parameters:  Option not found:  /ZZ"},
      {{"prog/L:bad"}, "Parameters: Illegal ON/OFF option: /LIST:bad"},
      {{"/L:bad", "nope"}, "Parameters: File not known, parameter: nope"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_EQ(ApplyCommandLine(arguments, files).error, std::optional<std::string>(message))
        << message;
  }
}

// The four spellings must give the same main file and the same L value, with options joined to the
// name, after it or before it. In "foo/P:5/L:OFF" the cut at the first "/" leaves "foo" and the
// groups "/P:5/L:OFF".
TEST(ParseParametersTest, AnArgumentIsSplitAtItsFirstSlash) {
  MemoryFileSystem files = FilesWithProgram();
  const std::vector<std::string> command_lines[] = {
      {"FOO/L:OFF"}, {"FOO", "/L:OFF"}, {"/L:OFF", "FOO"}, {"foo/P:5/L:OFF"}};
  for (const std::vector<std::string>& arguments : command_lines) {
    Outcome outcome = ApplyCommandLine(arguments, files);
    ASSERT_EQ(outcome.error, std::nullopt) << arguments.front();
    EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "FOO.PAS") << arguments.front();
    EXPECT_EQ(outcome.tables.options[kListRow].text_value, "OFF") << arguments.front();
  }
}

TEST(ParseParametersTest, PathsAreTakenWhole) {
  MemoryFileSystem files;
  files.AddDirectory("/home/me/src");
  files.AddFile("/home/me/src/prog.pas", "");
  files.AddDirectory("/tmp");
  files.AddFile("sub/inner.pas", "");
  // The listing need not exist: "/tmp/prog.lst" is taken as a path because its folder is there,
  // while "/L:OFF" is still read as an option.
  Outcome outcome = ApplyCommandLine({"/home/me/src/prog.pas", "/tmp/prog.lst", "/L:OFF"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "/HOME/ME/SRC/PROG.PAS");
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "/TMP/PROG.LST");
  EXPECT_EQ(outcome.tables.options[kListRow].text_value, "OFF");

  outcome = ApplyCommandLine({"sub/inner", "sub/inner.lst"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "SUB/INNER.PAS");
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "SUB/INNER.LST");

  // A directory that does not exist makes the "/" an option switch again; when that names
  // no option, the next line says which folder is not there. A file before the "/" is no
  // folder that is missing.
  files.AddFile("prog.pas", "");
  // The first line names the option that was not found, the second the first folder that is
  // missing: for "/home/me/gone/sub/x.lst" these are "/home" and "/home/me/gone". The second line
  // is left out when the unknown option did not come from the path-like argument, as with
  // "nodir/X:OFF", where X is known and "/Zap" fails.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"/home/me/src/prog.pas", "/nodir/x.lst"},
       "Parameters:  Option not found:  /nodir\n"
       "The folder /nodir does not exist, so /nodir/x.lst was read as options"},
      {{"prog.pas", "nodir/x.lst"},
       "Parameters:  Option not found:  /x.lst\n"
       "The folder nodir does not exist, so nodir/x.lst was read as options"},
      {{"prog.pas", "/home/me/gone/sub/x.lst"},
       "Parameters:  Option not found:  /home\n"
       "The folder /home/me/gone does not exist, so /home/me/gone/sub/x.lst was read as options"},
      {{"prog.pas/Zap:1"}, "Parameters:  Option not found:  /Zap"},
      {{"prog.pas", "nodir/X:OFF", "/Zap"}, "Parameters:  Option not found:  /Zap"},
  };
  for (const auto& [arguments, error] : cases) {
    EXPECT_EQ(ApplyCommandLine(arguments, files).error, std::optional<std::string>(error))
        << arguments.back();
  }
}

TEST(ParseParametersTest, DoubleDashEndsTheOptions) {
  MemoryFileSystem files = FilesWithProgram();
  // The "/P:5" before the marker is still an option, while "/nodir/x.lst" after it is stored
  // whole, although its folder does not exist.
  Outcome outcome = ApplyCommandLine({"/P:5", "--", "prog.pas", "/nodir/x.lst"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "PROG.PAS");
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "/NODIR/X.LST");
  EXPECT_EQ(outcome.tables.options[kPageRow].num_value, 5);

  // Only the first "--" is a marker; a later one is an ordinary argument.
  outcome = ApplyCommandLine({"prog.pas", "--", "--"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "--");

  EXPECT_EQ(ApplyCommandLine({"--", "/L:OFF"}, files).error,
            std::optional<std::string>("Parameters: File not known, parameter: /L:OFF"));
}

TEST(ParseParametersTest, IncludeFoldersComeInTheOrderGiven) {
  MemoryFileSystem files = FilesWithProgram();
  // A folder may be joined to its option or follow as an argument of its own, and a blank or a "/"
  // in it splits nothing. The file name between the options still goes to the first row.
  Outcome outcome = ApplyCommandLine(
      {"-I", "inc", "prog.pas", "--include-dir=/usr/lib/x", "-Irtl/unix", "--include-dir", "b c"},
      files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.include_folders,
            (std::vector<std::string>{"inc", "/usr/lib/x", "rtl/unix", "b c"}));
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "PROG.PAS");
}

TEST(ParseParametersTest, OtherArgumentsThatBeginWithAMinusAreRefused) {
  MemoryFileSystem files = FilesWithProgram();
  files.AddFile("-x.pas", "");
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // "--include-directory=x" begins with a known option, but an "e" and not a "=" follows it, so it
  // is unknown. A missing folder and an empty one give the same message.
  const Case cases[] = {
      {{"prog.pas", "-x"},
       "Parameters: Unknown option: -x (a file whose name begins with \"-\" can follow \"--\")"},
      {{"prog.pas", "--xref=off"},
       "Parameters: Unknown option: --xref=off (a file whose name begins with \"-\" can follow "
       "\"--\")"},
      {{"prog.pas", "--include-directory=x"},
       "Parameters: Unknown option: --include-directory=x (a file whose name begins with \"-\" "
       "can follow \"--\")"},
      {{"prog.pas", "-I"}, "Parameters: Option -I needs a folder: -I DIR"},
      {{"prog.pas", "--include-dir"},
       "Parameters: Option --include-dir needs a folder: --include-dir=DIR"},
      {{"prog.pas", "--include-dir="},
       "Parameters: Option --include-dir needs a folder: --include-dir=DIR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyCommandLine(c.arguments, files).error, std::optional<std::string>(c.error))
        << c.arguments.back();
  }
  // After "--", and "-" alone, they are names.
  Outcome outcome = ApplyCommandLine({"--", "-x", "-"}, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.parameters[kMainFileRow].text_value, "-X.PAS");
  EXPECT_EQ(outcome.tables.parameters[kListingRow].text_value, "-");
  EXPECT_EQ(ApplyCommandLine({"prog.pas", "-"}, files).error, std::nullopt);
}

TEST(ParseParametersTest, OptionTextKeepsItsFirst255Characters) {
  MemoryFileSystem files = FilesWithProgram();
  // The lengths add up: 4 for "/P:1" and 49 times 5 for "/X:ON" make 249, and the 6 of "/X:OFF"
  // fill the text to 255. The last "/P:2" then falls outside it.
  std::vector<std::string> arguments = {"prog.pas", "/P:1"};
  for (int i = 0; i < 49; ++i) arguments.emplace_back("/X:ON");
  arguments.emplace_back("/X:OFF");  // the option text is now exactly 255 characters long
  arguments.emplace_back("/P:2");
  Outcome outcome = ApplyCommandLine(arguments, files);
  ASSERT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.tables.options[kPageRow].num_value, 1);
  // OFF is the last X value given, which shows that the text is kept up to its very last
  // character.
  EXPECT_EQ(outcome.tables.options[kXrefRow].text_value, "OFF");
}

TEST(ParseParametersTest, AMainFileWithoutExtensionIsTriedAsFreePascalNamesIt) {
  // NAME.PAS first, as before; where it is missing, as written, then .pp, .pas and .lpr.
  struct Case {
    std::vector<std::string> files;
    const char* found;
  };
  const Case cases[] = {
      {{"baseunix.pp"}, "baseunix.pp"},
      {{"prog.lpr"}, "prog.lpr"},
      {{"prog", "prog.pp"}, "prog"},
      {{"prog.pas", "prog.pp"}, "prog.PAS"},  // found as the settings name it
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const std::string& name : c.files) files.AddFile(name, "");
    // The test types the expected name up to its first dot, so "baseunix.pp" is typed as
    // "baseunix"; "prog" has no dot and stays whole.
    std::string typed(c.found);
    typed = typed.substr(0, typed.find('.'));
    Outcome outcome = ApplyCommandLine({typed}, files);
    EXPECT_FALSE(outcome.error) << c.found;
    EXPECT_EQ(outcome.tables.parameters[kMainFileRow].typed_value, c.found);
  }
}

TEST(ParseParametersTest, DefinesComeInTheOrderGiven) {
  MemoryFileSystem files = FilesWithProgram();
  Outcome outcome = ApplyCommandLine(
      {"prog", "-d", "DEBUG", "-uLINUX", "-dLEVEL:=3", "--define=X", "-u", "Y"}, files);
  ASSERT_FALSE(outcome.error);
  std::vector<std::string> got;
  for (const DefineArgument& define : outcome.defines) {
    // Writes each define as one string, "+" for defined and "-" for undefined, so that order,
    // state and value are compared at once: "-dLEVEL:=3" becomes "+LEVEL=3".
    got.push_back((define.defined ? "+" : "-") + define.name +
                  (define.has_value ? "=" + define.value : ""));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"+DEBUG", "-LINUX", "+LEVEL=3", "+X", "-Y"}));
  EXPECT_EQ(ApplyCommandLine({"prog", "-d"}, files).error,
            "Parameters: Option -d needs a name: -d NAME");
}

}  // namespace
}  // namespace quillmark
