// Fuzz target: the option-string parser and the command line, on arbitrary text.
//
// The first line of the input is an option text as the environment gives it; every further
// line is one command-line argument. A few files and a directory exist, so that paths,
// file-name options and the "/" splitting are all reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"
#include "settings/command_line.h"
#include "settings/environment.h"
#include "settings/option_parser.h"
#include "settings/option_table.h"
#include "settings/option_value.h"
#include "settings/run_settings.h"

namespace {

using namespace quillmark;

/// Counts the error lines; a settings stop writes exactly one.
class CountingConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  void Error(std::string_view) override { ++errors; }
  void MoveOrdinaryToErrorStream() override {}
  void Flush() override {}
  int errors = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitLines(input);
  std::string environment_text = lines.empty() ? std::string() : lines.front();
  std::vector<std::string> arguments;
  if (lines.size() > 1) arguments.assign(lines.begin() + 1, lines.end());

  // Any number that ParseNumber gives reads back from its decimal text; the lowest one only
  // has a hexadecimal form, as decimal digits stop at the highest positive value.
  if (std::optional<int32_t> number = ParseNumber(input)) {
    if (*number != INT32_MIN && ParseNumber(std::to_string(*number)) != number) std::abort();
  }

  MemoryFileSystem files;
  files.AddFile("PROG.PAS", "program p; end.");
  files.AddFile("src/unit.pas", "");
  files.AddFile("A.B/C", "");
  files.AddDirectory("lib");
  UpperTable upper;
  CountingConsole console;
  SettingsContext context{upper, files, console};
  SettingsTables tables = DefaultSettingsTables();
  try {
    ParseOptions(RemoveBlanks(environment_text), tables.options, context);
    ParseParameters(arguments, tables.parameters, tables.options, context);
    DeriveRunSettings(tables, upper, console);
  } catch (const ProgramExit& exit) {
    // A stop always says why, on one error line.
    if (exit.code != kExitFault || console.errors != 1) std::abort();
  }
  return 0;
}
