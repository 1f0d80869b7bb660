#include "driver/run.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_test_support.h"
#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace quillmark {
namespace {

/// Gives some bytes, then fails as a disk with a bad sector does.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string name, std::string head)
      : name_(std::move(name)), head_(std::move(head)) {}
  size_t Read(char* buffer, size_t size) override {
    if (head_.empty()) throw IoFailure{"Cannot read " + name_ + ": Input/output error"};
    size_t count = std::min(size, head_.size());
    head_.copy(buffer, count);
    head_.erase(0, count);
    return count;
  }

 private:
  std::string name_;
  std::string head_;
};

/// Memory files, every call passed on; a test's file system overrides what goes wrong.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(MemoryFileSystem& files) : files_(files) {}

  bool FileExists(std::string_view name) override { return files_.FileExists(name); }
  std::optional<DirEntry> FindFirst(std::string_view name) override {
    return files_.FindFirst(name);
  }
  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override {
    return files_.OpenRead(name);
  }
  NameKind KindOf(std::string_view name) override { return files_.KindOf(name); }
  OpenedListing CreateListing(std::string_view name) override { return files_.CreateListing(name); }
  bool ListingCopiedIntoPlace() const override { return files_.ListingCopiedIntoPlace(); }
  ListingTarget ClassifyListing(std::string_view name) override {
    return files_.ClassifyListing(name);
  }
  bool SameFile(std::string_view first, std::string_view second) override {
    return files_.SameFile(first, second);
  }
  bool IsPathArgument(std::string_view argument) override {
    return files_.IsPathArgument(argument);
  }

 protected:
  MemoryFileSystem& files_;
};

/// Memory files where one file goes wrong after FileExists has found it: it has vanished
/// when it is opened, or its reading fails after its first line.
class TroubledFileSystem final : public ForwardingFileSystem {
 public:
  enum class Trouble { kVanishes, kReadFails };

  TroubledFileSystem(MemoryFileSystem& files, std::string troubled_name, Trouble trouble)
      : ForwardingFileSystem(files), troubled_name_(std::move(troubled_name)), trouble_(trouble) {}

  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override {
    if (name != troubled_name_) return files_.OpenRead(name);
    if (trouble_ == Trouble::kVanishes) {
      throw IoFailure{"Cannot open " + std::string(name) + ": No such file or directory"};
    }
    return std::make_unique<FailingSource>(std::string(name), "first line\n");
  }

 private:
  std::string troubled_name_;
  Trouble trouble_;
};

/// MAIN.PAS, which includes PART.PAS.
void AddMainAndPart(MemoryFileSystem& files) {
  files.AddFile("MAIN.PAS", "program main;\n{$I PART}\nbegin end.\n");
  files.AddFile("PART.PAS", "procedure part; begin end;\n");
}

/// What a run is given: the files, the arguments, a console that records, a fixed clock.
struct TestRun {
  TestRun(FileSystem& files, std::vector<std::string> arguments,
          std::vector<std::string> environment = {})
      : process{std::move(arguments), std::move(environment), "/usr/bin/quillmark"},
        services{files, console, clock, process, upper, locale, nullptr} {}

  ProcessInfo process;
  UpperTable upper;
  LocaleFacts locale;
  RecordingConsole console;
  FixedClock clock;
  RunServices services;
};

struct TroubleCase {
  const char* label;
  const char* troubled_name;
  TroubledFileSystem::Trouble trouble;
  const char* message;
};

class FileTroubleTest : public testing::TestWithParam<TroubleCase> {};

// A file that goes wrong after the checks ends the run with a message that names it and a
// non-zero exit code; it is never taken for an empty file.
TEST_P(FileTroubleTest, StopsTheRunWithAMessageNamingTheFile) {
  const TroubleCase& trouble = GetParam();
  MemoryFileSystem memory;
  AddMainAndPart(memory);
  TroubledFileSystem files(memory, trouble.troubled_name, trouble.trouble);
  TestRun run(files, {"MAIN.PAS", "OUT.LST", "/I:ON"});

  try {
    RunQuillmark(run.services);
    FAIL() << "the run went on as if nothing had happened";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.message, trouble.message);
    EXPECT_NE(failure.code, kExitComplete);
  }
  EXPECT_EQ(run.console.written.find("lines read from input file"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileTroubleTest,
    testing::Values(
        TroubleCase{"MainVanishes", "MAIN.PAS", TroubledFileSystem::Trouble::kVanishes,
                    "Cannot open MAIN.PAS: No such file or directory"},
        TroubleCase{"IncludeVanishes", "PART.PAS", TroubledFileSystem::Trouble::kVanishes,
                    "Cannot open PART.PAS: No such file or directory"},
        TroubleCase{"MainReadFails", "MAIN.PAS", TroubledFileSystem::Trouble::kReadFails,
                    "Cannot read MAIN.PAS: Input/output error"},
        TroubleCase{"IncludeReadFails", "PART.PAS", TroubledFileSystem::Trouble::kReadFails,
                    "Cannot read PART.PAS: Input/output error"}),
    [](const testing::TestParamInfo<TroubleCase>& param) { return param.param.label; });

struct OutputCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* standard_output_file;  // what standard output is, when it is a file
  std::vector<std::string> errors;
};

class InputIsOutputTest : public testing::TestWithParam<OutputCase> {};

// No input is read while the listing is written to it: the run stops before it reads on.
TEST_P(InputIsOutputTest, StopsTheRunNamingTheFile) {
  const OutputCase& c = GetParam();
  MemoryFileSystem files;
  AddMainAndPart(files);
  if (c.standard_output_file) files.SetStandardOutputFile(c.standard_output_file);
  TestRun run(files, c.arguments);
  try {
    RunQuillmark(run.services);
    ADD_FAILURE() << "the run read its own listing";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kExitFault);
  }
  EXPECT_EQ(run.console.errors, c.errors);
  EXPECT_EQ(run.console.written.find("lines read from input file"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InputIsOutputTest,
    testing::Values(OutputCase{"IncludeIsTheListing",
                               {"MAIN.PAS", "part.pas", "/I"},
                               nullptr,
                               {"Output File Error",
                                "The listing would be written into the include file: "
                                "PART.PAS"}},
                    OutputCase{"MainIsStandardOutput",
                               {"MAIN.PAS", "-"},
                               "main.pas",
                               {"Output File Error",
                                "The listing would be written into the main file: "
                                "MAIN.PAS"}},
                    OutputCase{"IncludeIsStandardOutput",
                               {"MAIN.PAS", "CON", "/I"},
                               "PART.PAS",
                               {"Output File Error",
                                "The listing would be written into the include file: "
                                "PART.PAS"}},
                    OutputCase{"MainIsTheListing",
                               {"MAIN.PAS", "main.pas"},
                               nullptr,
                               {"Output File Error",
                                "The listing would overwrite the main file: MAIN.PAS"}}),
    [](const testing::TestParamInfo<OutputCase>& param) { return param.param.label; });

// A listing that cannot be opened says why on the line after "Output File Error"; without
// a spooler the printer, the default, points the way to a file.
TEST(RunListingTest, ARefusedListingSaysWhy) {
  struct Case {
    std::vector<std::string> arguments;
    std::string refusal;
    std::string second_line;
  };
  const Case cases[] = {
      {{"MAIN.PAS", "--", "gone/out.lst"},
       "Cannot create gone/out.lst: the folder gone does not exist",
       "Cannot create gone/out.lst: the folder gone does not exist"},
      {{"MAIN.PAS"},
       "Cannot print: neither lp nor lpr is on PATH",
       "Cannot print: neither lp nor lpr is on PATH; to write the listing to a file, name it: "
       "quillmark MAIN.PAS MAIN.lst"},
      {{"MAIN.PAS", std::string(256, 'x')},
       "",
       "The listing's name is longer than 255 characters: " + std::string(256, 'x')},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    AddMainAndPart(files);
    if (!c.refusal.empty()) files.RefuseListings(c.refusal);
    TestRun run(files, c.arguments);
    EXPECT_EQ(RunOutcome(run.services), "stop 1");
    EXPECT_EQ(run.console.errors, (std::vector<std::string>{"Output File Error", c.second_line}));
  }
}

// A listing copied into a destination that could not be replaced whole is said to be so.
TEST(RunListingTest, AListingCopiedIntoPlaceIsSaidToBe) {
  for (bool copied : {false, true}) {
    MemoryFileSystem files;
    AddMainAndPart(files);
    if (copied) files.CopyListingsIntoPlace();
    TestRun run(files, {"MAIN.PAS", "out.lst"});
    EXPECT_EQ(RunOutcome(run.services), "exit 0");
    const std::string line =
        "The listing was copied into out.lst once complete: its folder does not let it be "
        "replaced whole.\n";
    EXPECT_EQ(run.console.written.ends_with(line), copied) << run.console.written;
  }
}

// An include name that is no file to read is "not found", and the next line, in the listing
// and on the console, says what it is; a name too long is shown as written.
TEST(RunListingTest, AnIncludeThatIsNoFileSaysWhatItIs) {
  const std::string long_name = std::string(300, 'n');
  struct Case {
    std::string directive;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"{$I fifo.inc}",
       {"ERROR -- Include file not found: FIFO.INC\n"
        "That is a FIFO, a socket or a device, not a file."}},
      {"{$I locked.inc}",
       {"ERROR -- Include file not found: LOCKED.INC\nThat file may not be read."}},
      {"{$I sub}", {"ERROR -- Include file not found: SUB.PAS\nThat is a folder, not a file."}},
      {"{$I sub.inc}", {"ERROR -- Include file not found: SUB.INC"}},
      {"{$I " + long_name + "}",
       {"ERROR -- Include file not found: " + std::string(300, 'N') +
        "\nThe name is longer than 255 characters."}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.AddFile("MAIN.PAS", "program main;\n" + c.directive + "\nbegin end.\n");
    files.AddUnreadable("fifo.inc", NameKind::kNotAFile);
    files.AddUnreadable("locked.inc", NameKind::kDenied);
    files.AddDirectory("sub.pas");
    TestRun run(files, {"MAIN.PAS", "out.lst", "/I"});
    EXPECT_EQ(RunOutcome(run.services), "exit 0");
    EXPECT_EQ(run.console.errors, c.errors) << c.directive;
    // The listing holds the same lines, the reason a line of its own.
    ASSERT_NE(files.Written("out.lst"), nullptr);
    const std::string& listing = *files.Written("out.lst");
    EXPECT_NE(listing.find("---- ERROR -- Include file not found: "), std::string::npos);
    size_t reason = c.errors.front().find('\n');
    if (reason != std::string::npos) {
      EXPECT_NE(listing.find("---- " + c.errors.front().substr(reason + 1) + "\r\n"),
                std::string::npos)
          << listing;
    }
  }
}

// The help pages are looked for in the folder that HELPDIR names, and only HELPDIR names it.
TEST(RunHelpTest, HelpDirComesFromTheEnvironment) {
  struct HelpCase {
    std::vector<std::string> environment;
    const char* shown;
  };
  for (const HelpCase& c : {HelpCase{{"HELPDIR=/h"}, "from HELPDIR\n"},
                            HelpCase{{"HELPDIRX=/h"}, "beside the program\n"},
                            HelpCase{{"helpdir=/h"}, "beside the program\n"}}) {
    MemoryFileSystem files;
    files.AddFile("/h/quillmark.hlp", "from HELPDIR\r\n");
    files.AddFile("/usr/bin/quillmark.hlp", "beside the program\r\n");
    TestRun run(files, {"?"}, c.environment);
    EXPECT_EQ(RunQuillmark(run.services), kExitComplete);
    EXPECT_TRUE(run.console.written.ends_with("\n\n" + std::string(c.shown)))
        << run.console.written;
  }
}

/// The cross-reference of a listing as "NAME line line ..." entries, headers, footers and
/// page breaks left out.
std::vector<std::string> CrossReference(const std::string& listing) {
  std::vector<std::string> entries;
  for (std::string line : SplitLines(listing)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.front() == '\f') line.erase(0, 1);
    if (line.empty() || line.starts_with("---- ") || line.find("Printed: ") != std::string::npos ||
        line.find("PAGE ") != std::string::npos) {
      continue;
    }
    if (line.front() != ' ') {
      entries.push_back(line);
      continue;
    }
    std::istringstream numbers(line);
    for (std::string number; numbers >> number;) entries.back() += " " + number;
  }
  return entries;
}

struct RuleCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;  // the first is the main file
  std::vector<std::string> options;
  std::vector<std::string> entries;
  std::vector<std::string> errors{};  // console error lines
  bool mode_line = false;             // the console says that {$MODE} chose dialect 5
};

class PascalRuleTest : public testing::TestWithParam<RuleCase> {};

// Each rule of today's Pascal on a small source: the cross-reference it must give.
TEST_P(PascalRuleTest, GivesThisCrossReference) {
  const RuleCase& c = GetParam();
  MemoryFileSystem files;
  for (const auto& [name, content] : c.files) files.AddFile(name, content);
  std::vector<std::string> arguments{c.files.front().first, "OUT.LST", "/L:OFF", "/D:NUL", "/I"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  ProcessInfo process{arguments, {}, "/usr/bin/quillmark"};
  LocaleFacts locale;  // the C locale's
  UpperTable upper(locale);
  RecordingConsole console;
  FixedClock clock;
  RunServices services{files, console, clock, process, upper, locale, nullptr};
  EXPECT_EQ(RunQuillmark(services), kExitComplete);
  ASSERT_NE(files.Written("OUT.LST"), nullptr);
  EXPECT_EQ(CrossReference(*files.Written("OUT.LST")), c.entries);
  EXPECT_EQ(console.errors, c.errors);
  EXPECT_EQ(console.written.find("{$MODE}") != std::string::npos, c.mode_line) << console.written;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PascalRuleTest,
    testing::Values(
        RuleCase{"slashes_comment",
                 {{"P.PAS", "program p; // don't care\r\nvar a: integer;\r\n"}},
                 {},
                 {"A 2", "INTEGER 2", "P 1"}},
        RuleCase{"directives_by_name",
                 {{"P.PAS",
                   "{$IFDEF X}{$INCLUDE defs.inc}{$ENDIF}\r\n{$I 'my defs.inc'}\r\n"
                   "s := {$I %DATE%};\r\n{$INLINE ON}{$I+}\r\n{$Ilast}\r\n"},
                  {"DEFS.INC", "d1"},
                  {"MY DEFS.INC", "d2"},
                  {"LAST.PAS", "d3"}},
                 {},
                 {"D1 2", "D2 4", "D3 8", "S 5"}},
        RuleCase{"includes_nest",
                 {{"P.PAS", "{$I a}\r\np"},
                  {"A.PAS", "a\r\n{$I b}"},
                  {"B.PAS", "{$I c}\r\nb"},
                  {"C.PAS", "c"}},
                 {},
                 {"A 2", "B 6", "C 5", "P 7"}},
        RuleCase{"file_already_open",
                 {{"P.PAS", "{$I a}\r\np"}, {"A.PAS", "a\r\n{$I p}"}},
                 {},
                 {"A 2", "P 4"},
                 {"ERROR -- Include file already open, not read again: P.PAS"}},
        RuleCase{"lookup_beside_the_file_then_here_then_the_folders",
                 {{"SRC/P.PAS", "{$I a}\r\n{$I b}\r\n{$I c}\r\n{$I d}"},
                  {"SRC/A.PAS", "beside"},
                  {"A.PAS", "never"},
                  {"B.PAS", "here"},
                  {"ONE/C.PAS", "one"},
                  {"TWO/C.PAS", "never"},
                  {"TWO/D.PAS", "two"}},
                 {"-I", "one", "--include-dir=two"},
                 {"BESIDE 2", "HERE 4", "ONE 6", "TWO 8"}},
        RuleCase{"missing_line_as_before",
                 {{"P.PAS", "{$I gone}\r\np"}},
                 {},
                 {"P 2"},
                 {"ERROR -- Include file not found: GONE.PAS"}},
        RuleCase{"object_pascal_words",
                 {{"P.PAS", "type t = class private f: integer; property p: integer read f; end;"}},
                 {"/V:5"},
                 {"F 1", "INTEGER 1", "P 1", "PRIVATE 1", "READ 1", "T 1"}},
        RuleCase{"older_dialect_keeps_its_words",
                 {{"P.PAS", "type t = class property p: integer; end;"}},
                 {"/V:4"},
                 {"CLASS 1", "INTEGER 1", "P 1", "PROPERTY 1", "T 1"}},
        RuleCase{"ampersand_names_and_numbers",
                 {{"P.PAS", "&begin := &17 + %101;\r\n&type := begin;"}},
                 {"/V:5"},
                 {"BEGIN 1", "TYPE 2"}},
        RuleCase{"utf8_letters",
                 {{"P.PAS",
                   "Gr\xc3\xbc\xc3\x9f"
                   "e := gr\xc3\xbc\xc3\x9f"
                   "E;"}},
                 {"/V:5"},
                 {"GR\xc3\xbc\xc3\x9f"
                  "E 1"}},
        RuleCase{"string_over_lines",
                 {{"P.PAS", "s := '''\r\n  don't x\r\n  ''';\r\nt"}},
                 {"/V:5"},
                 {"S 1", "T 4"}},
        RuleCase{
            "free_pascal_extensions",
            {{"P.PAS", "{$I a}\r\n{$I b}"}, {"A.INC", "inc"}, {"A.PAS", "never"}, {"B.PP", "pp"}},
            {"/V:5"},
            {"INC 2", "PP 4"}},
        RuleCase{"mode_directive_chooses_dialect_5",
                 {{"P.PAS", "{$mode objfpc}\r\ntype t = class end;"}},
                 {},
                 {"T 2"},
                 {},
                 true},
        RuleCase{"version_given_wins_over_mode",
                 {{"P.PAS", "{$mode objfpc}\r\ntype t = class end;"}},
                 {"/V:4"},
                 {"CLASS 2", "T 2"}},
        // Conditional code as the compiler reads it for x86_64-linux.
        RuleCase{"ifdef_branches",
                 {{"P.PAS", "{$mode objfpc}\r\n{$ifdef LINUX}\r\nl\r\n{$else}\r\nw\r\n{$endif}"}},
                 {},
                 {"L 3"},
                 {},
                 true},
        RuleCase{"if_elseif_with_versions",
                 {{"P.PAS",
                   "{$if FPC_FULLVERSION < 30000}a{$elseif defined(CPU64) and not "
                   "defined(WINDOWS)}b{$else}c{$ifend}"}},
                 {"/V:5"},
                 {"B 1"}},
        RuleCase{"define_and_undef",
                 {{"P.PAS", "{$define x}{$ifdef x}a{$endif}{$undef x}{$ifndef x}b{$endif}"}},
                 {"/V:5"},
                 {"A 1", "B 1"}},
        RuleCase{"ifopt_follows_the_switches",
                 {{"P.PAS", "{$ifopt R+}r{$endif}{$R+}{$ifopt R+}s{$endif}"}},
                 {"/V:5"},
                 {"S 1"}},
        RuleCase{"macro_values",
                 {{"P.PAS", "{$macro on}{$define N:=3}{$if N > 2}a{$else}b{$endif}"}},
                 {"/V:5"},
                 {"A 1"}},
        RuleCase{
            "defines_of_the_command_line",
            {{"P.PAS", "{$ifdef DEBUG}d{$endif}{$ifdef LINUX}l{$endif}{$if LEVEL=2}v{$endif}"}},
            {"/V:5", "-d", "DEBUG", "-uLINUX", "--define=LEVEL:=2"},
            {"D 1", "V 1"}},
        RuleCase{"not_evaluated_keeps_both_ways",
                 {{"P.PAS", "{$if declared(t)}a{$else}b{$endif}"}},
                 {"/V:5"},
                 {"A 1", "B 1"}},
        RuleCase{"include_in_skipped_code_is_not_followed",
                 {{"P.PAS", "{$ifdef WINDOWS}{$I win.inc}{$else}{$I unix.inc}{$endif}"},
                  {"WIN.INC", "w"},
                  {"UNIX.INC", "u"}},
                 {"/V:5"},
                 {"U 2"}},
        RuleCase{"active_off_lists_every_branch",
                 {{"P.PAS", "{$ifdef WINDOWS}w{$else}u{$endif}"}},
                 {"/V:5", "/A:OFF"},
                 {"U 1", "W 1"}},
        RuleCase{"active_on_in_an_older_dialect",
                 {{"P.PAS", "{$ifdef WINDOWS}w{$else}u{$endif}"}},
                 {"/V:4", "/A"},
                 {"U 1"}},
        // Numbers, comments, strings and names as Free Pascal reads them.
        RuleCase{"exponent_in_every_dialect",
                 {{"P.PAS", "x := 1E5 + 2.5E+10 + 1.0e-6 + 1e03 + 1.e5;"}},
                 {"/V:1"},
                 {"X 1"}},
        RuleCase{"assembler_numbers",
                 {{"P.PAS", "asm mov eax, 0FFh; mov ebx, 3E00h; mov ecx, $0x10; or al, 101b end;"}},
                 {"/V:5"},
                 {"AL 1", "EAX 1", "EBX 1", "ECX 1", "MOV 1"}},
        RuleCase{"comments_nest_in_objfpc",
                 {{"P.PAS", "{$mode objfpc}\r\n{ ['{000214E4-0000-0000-C000-000000000046}'] } x"}},
                 {},
                 {"X 2"},
                 {},
                 true},
        RuleCase{"comments_do_not_nest_in_delphi",
                 {{"P.PAS", "{$mode delphi}\r\n{ a { b } c } x"}},
                 {},
                 {"C 2", "X 2"},
                 {},
                 true},
        RuleCase{"string_ends_at_its_line_end",
                 {{"P.PAS", "s := 'IBM869,\r\nJOHAB"}},
                 {"/V:5"},
                 {"JOHAB 2", "S 1"}},
        RuleCase{"caret_letter_is_a_character",
                 {{"P.PAS", "c := ^M; p := q^;"}},
                 {"/V:5"},
                 {"C 1", "P 1", "Q 1"}},
        RuleCase{"mode_in_an_include_file_before_the_heading",
                 {{"P.PAS", "{$I defs.inc}\r\nunit u;\r\ntype t = class end;"},
                  {"DEFS.INC", "{$mode objfpc}"}},
                 {},
                 {"T 4", "U 3"},
                 {},
                 true},
        RuleCase{
            "star_names_the_holder", {{"P.PP", "{$I *.inc}"}, {"P.INC", "x"}}, {"/V:5"}, {"X 2"}},
        RuleCase{"main_file_without_extension",
                 {{"BASEUNIX", "x"}, {"BASEUNIX.PP", "never"}},
                 {"/V:5"},
                 {"X 1"}}),
    [](const testing::TestParamInfo<RuleCase>& param_info) { return param_info.param.label; });

/// What a run showed, in the order it showed it: console text, error lines and the
/// listing's writes, each as it reached its stream.
struct Journal {
  std::string entries;
};

/// A console that notes its text in a journal.
class JournalConsole final : public Console {
 public:
  explicit JournalConsole(Journal& journal) : journal_(journal) {}
  void Write(std::string_view text) override { journal_.entries.append(text); }
  void Error(std::string_view message) override {
    journal_.entries.append("<error>").append(message).append("\n");
  }
  void MoveOrdinaryToErrorStream() override { journal_.entries.append("<moved>"); }
  void Flush() override { journal_.entries.append("<flush>"); }

 private:
  Journal& journal_;
};

/// A listing that notes each write in the journal, and fails once `room` bytes are written.
class JournalSink final : public ByteSink {
 public:
  JournalSink(Journal& journal, int64_t room) : journal_(journal), room_(room) {}
  void Write(const char* data, size_t size) override {
    if (room_ >= 0 && static_cast<int64_t>(size) > room_) {
      throw IoFailure{"Cannot write OUT.LST: No space left on device"};
    }
    if (room_ >= 0) room_ -= static_cast<int64_t>(size);
    journal_.entries.append("<write ").append(std::to_string(size)).append(">");
    journal_.entries.append(data, size);
  }
  void Close() override { journal_.entries.append("<close>"); }

 private:
  Journal& journal_;
  int64_t room_;
};

/// Memory files whose listing is written to a journal; reading B.PAS may fail part way.
class JournalFileSystem final : public ForwardingFileSystem {
 public:
  /// `b_head`: when not empty, what reading B.PAS gives before it fails.
  JournalFileSystem(MemoryFileSystem& files, Journal& journal, int64_t room, std::string b_head)
      : ForwardingFileSystem(files), journal_(journal), room_(room), b_head_(std::move(b_head)) {}
  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override {
    if (!b_head_.empty() && name == "B.PAS")
      return std::make_unique<FailingSource>("B.PAS", b_head_);
    return files_.OpenRead(name);
  }
  OpenedListing CreateListing(std::string_view name) override {
    files_.CreateListing(name);
    return OpenedListing{std::make_unique<JournalSink>(journal_, room_), ""};
  }

 private:
  Journal& journal_;
  int64_t room_;
  std::string b_head_;
};

/// A source of random lines: names, reserved words, comments and strings that may run over
/// lines, tabs, long lines, code 26, and include directives (some of files that are missing
/// or already open).
std::string RandomSource(std::mt19937& random, int lines) {
  static const char* const kPieces[] = {
      "begin ",
      "end; ",
      "alpha ",
      "Beta_2 ",
      "gamma:=delta+1; ",
      "{ a comment ",
      "} ",
      "(* old ",
      "*) ",
      "'a string ",
      "' ",
      "\t",
      "x",
      "procedure p(var q: integer); ",
      "{$I A.PAS}",
      "{$I B.PAS}",
      "{$I MISSING.PAS}",
      "{$I MAIN.PAS}",
      "// to the end ",
      "&begin ",
      "%101 ",
      "Gr\xc3\xbc\xc3\x9f"
      "e ",
      "\x1a",
      "12.5e3 ",
      "#13#10 ",
      "veryveryverylongidentifiername_veryveryverylongidentifiername ",
  };
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> count(0, 12);
  std::string text;
  for (int line = 0; line < lines; ++line) {
    int pieces = count(random);
    for (int i = 0; i < pieces; ++i) {
      const char* chosen = kPieces[piece(random)];
      // Code 26 ends the input: rare, or most runs would end at once.
      if (chosen[0] == '\x1a' && random() % 8 != 0) continue;
      text += chosen;
    }
    if (random() % 40 == 0) text += std::string(300, 'w');
    text += random() % 3 == 0 ? "\n" : "\r\n";
  }
  return text;
}

/// A run's whole outcome: the journal, the exit code or what stopped it.
std::string RunWithThreads(const std::vector<std::pair<std::string, std::string>>& sources,
                           std::vector<std::string> arguments, std::vector<std::string> environment,
                           int64_t room, const std::string& b_head, int threads) {
  MemoryFileSystem memory;
  for (const auto& [name, text] : sources) memory.AddFile(name, text, {1990, 1, 2, 3, 4, 6});
  Journal journal;
  JournalFileSystem files(memory, journal, room, b_head);
  environment.push_back("QUILLMARK_THREADS=" + std::to_string(threads));
  ProcessInfo process{std::move(arguments), std::move(environment), "/usr/bin/quillmark"};
  LocaleFacts locale;
  UpperTable upper(locale);
  JournalConsole console(journal);
  FixedClock clock;
  RunServices services{files, console, clock, process, upper, locale, nullptr};
  std::string outcome = RunOutcome(services);
  return journal.entries + "\n" + outcome;
}

// Threads change nothing a run shows: over random sources and settings, with budget stops,
// listings that fail part way and an include file that cannot be read to its end, each run with
// several threads shows what the run with one does, byte for byte and in the same order.
TEST(ThreadedRunTest, ManyThreadsShowWhatOneShows) {
  std::mt19937 random(20261224);
  const std::vector<std::string> kOptions = {
      "/L:OFF", "/X:OFF", "/N:OFF", "/C:OFF",       "/D:HPLASER", "/D:NUL",   "/V:5",
      "/I:OFF", "/P:20",  "/W:60",  "/DEVICE:HTML", "/MARKS:ON",  "/FILES:ON"};
  const char* const kBudgets[] = {nullptr, "2000", "20000", "200000"};
  int stops = 0;
  int failures = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::pair<std::string, std::string>> sources = {
        {"MAIN.PAS", RandomSource(random, 500 + static_cast<int>(random() % 12000))},
        {"A.PAS", RandomSource(random, 50)},
        {"B.PAS", RandomSource(random, 80)}};
    std::vector<std::string> arguments = {"MAIN.PAS", random() % 5 == 0 ? "-" : "OUT.LST", "/I"};
    for (const std::string& option : kOptions) {
      if (random() % 4 == 0) arguments.push_back(option);
    }
    std::vector<std::string> environment;
    if (const char* budget = kBudgets[random() % std::size(kBudgets)]) {
      environment.push_back(std::string("QUILLMARK_MEMORY=") + budget);
    }
    int64_t room = random() % 3 == 0 ? static_cast<int64_t>(random() % 800000) : -1;
    std::string b_head;
    if (random() % 4 == 0) b_head = sources[2].second.substr(0, random() % 2000 + 1);
    std::string one = RunWithThreads(sources, arguments, environment, room, b_head, 1);
    for (int threads : {2, 5}) {
      EXPECT_TRUE(one == RunWithThreads(sources, arguments, environment, room, b_head, threads))
          << "round " << round << ", " << threads << " threads";
    }
    stops += one.ends_with("exit 1");
    failures += one.find("failure Cannot write") != std::string::npos;
  }
  // The rounds met both ways of stopping early: the budget's and the failed listing's.
  EXPECT_GT(stops, 0);
  EXPECT_GT(failures, 0);
}

// A source large enough that the scan in pieces starts its threads (a megabyte and more):
// the listing, the console's text (progress dots, missing include files, a listing on
// standard output) and the budget stop are those of one thread.
TEST(ThreadedRunTest, ALargeSourceShowsWhatOneThreadShows) {
  std::mt19937 random(1225);
  for (int round = 0; round < 3; ++round) {
    // Without code 26, which would end the input long before a megabyte.
    std::string main_text = RandomSource(random, 25000);
    std::erase(main_text, '\x1a');
    ASSERT_GT(main_text.size(), size_t{1} << 20);
    std::vector<std::pair<std::string, std::string>> sources = {
        {"MAIN.PAS", main_text}, {"A.PAS", "a1 a2\r\n"}, {"B.PAS", "{ b\r\n"}};
    std::vector<std::string> arguments = {"MAIN.PAS", round == 0 ? "-" : "OUT.LST", "/I"};
    if (round == 1) {
      arguments.push_back("/L:OFF");
      arguments.push_back("/FILES:ON");
    }
    std::vector<std::string> environment;
    if (round == 2) {
      // The last round stops at the budget near the end, well past the first megabyte.
      const std::string whole = RunWithThreads(sources, arguments, {}, -1, "", 1);
      const size_t used = whole.rfind(" bytes used");
      ASSERT_NE(used, std::string::npos);
      const int64_t bytes = std::stoll(whole.substr(whole.rfind('\n', used) + 1));
      environment.push_back("QUILLMARK_MEMORY=" + std::to_string(bytes * 9 / 10));
    }
    std::string one = RunWithThreads(sources, arguments, environment, -1, "", 1);
    if (round == 2) {
      EXPECT_TRUE(one.ends_with("exit 1"));
    }
    EXPECT_TRUE(one == RunWithThreads(sources, arguments, environment, -1, "", 4))
        << "round " << round;
  }
}

// A write that failed ends the run even when the run, ahead of the writing, meets another
// stop before it learns of the failure: here a read that fails soon after.
TEST(ThreadedRunTest, AFailedWriteWinsOverALaterStop) {
  std::string text;
  for (int line = 0; line < 60000; ++line) text += "  alpha := beta + gamma; { delta }\r\n";
  std::vector<std::pair<std::string, std::string>> sources = {{"MAIN.PAS", "{$I B.PAS}\r\n"},
                                                              {"B.PAS", text}};
  // The sixth write fails, after the writing thread has started; the read fails soon after.
  const int64_t room = 5 * 256 * 1024;
  for (size_t head : {1300000, 1350000, 1400000, 1450000}) {
    std::string one =
        RunWithThreads(sources, {"MAIN.PAS", "OUT.LST", "/I"}, {}, room, text.substr(0, head), 1);
    EXPECT_TRUE(one.ends_with("failure Cannot write OUT.LST: No space left on device")) << head;
    EXPECT_TRUE(one == RunWithThreads(sources, {"MAIN.PAS", "OUT.LST", "/I"}, {}, room,
                                      text.substr(0, head), 3))
        << head;
  }
}

}  // namespace
}  // namespace quillmark
