// Fuzz target: one whole run on memory files, from the settings to the closed listing.
//
// The input is cut at each "\n%%\n" into up to four parts: the main file MAIN.PAS, the
// include files A.PAS and LIB\B.INC, and the settings. The settings part holds, one a
// line, the value of the QUILLMARK variable, the value of QUILLMARK_MEMORY, and further
// command-line arguments after "MAIN.PAS OUT.LST /I:ON". A plain Pascal source is thus a
// complete input on its own. Each input is run in a single-byte locale and in a UTF-8 one,
// each time with one thread and with three, which must show the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "driver/run.h"
#include "driver/run_test_support.h"
#include "platform/memory_file_system.h"
#include "platform/test_doubles.h"

namespace {

using namespace quillmark;

std::vector<std::string> SplitParts(std::string_view input) {
  constexpr std::string_view kSeparator = "\n%%\n";
  std::vector<std::string> parts;
  while (parts.size() < 3) {
    size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(input);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts =
      SplitParts(std::string_view(reinterpret_cast<const char*>(data), size));

  MemoryFileSystem files;
  DateTimeRecord stamp{1990, 1, 2, 3, 4, 6};
  files.AddFile("MAIN.PAS", parts[0], stamp);
  if (parts.size() > 1) files.AddFile("A.PAS", parts[1], stamp);
  if (parts.size() > 2) files.AddFile("LIB/B.INC", parts[2], stamp);

  ProcessInfo process;
  process.program_path = "/usr/bin/quillmark";
  process.arguments = {"MAIN.PAS", "OUT.LST", "/I:ON"};
  if (parts.size() > 3) {
    std::vector<std::string> settings = SplitLines(parts[3]);
    if (!settings.empty()) process.environment.push_back("QUILLMARK=" + settings[0]);
    if (settings.size() > 1) process.environment.push_back("QUILLMARK_MEMORY=" + settings[1]);
    for (size_t i = 2; i < settings.size(); ++i) process.arguments.push_back(settings[i]);
  }

  UpperTable upper;
  FixedClock clock;
  // Each input is run as bytes and again as the UTF-8 text of a UTF-8 locale.
  for (bool utf8 : {false, true}) {
    LocaleFacts locale;
    locale.utf8 = utf8;
    // Three threads scan in pieces; eight also enter the table in shards side by side.
    std::string shown[3];
    int tried = 0;
    for (int threads : {1, 3, 8}) {
      ProcessInfo threaded = process;
      threaded.environment.push_back("QUILLMARK_THREADS=" + std::to_string(threads));
      RecordingConsole console;
      RunServices services{files, console, clock, threaded, upper, locale, nullptr};
      std::string& outcome = shown[tried++];
      outcome = RunOutcome(services);
      outcome += console.written;
      for (const std::string& error : console.errors) outcome += "\n" + error;
      if (const std::string* listing = files.Written("OUT.LST")) outcome += *listing;
    }
    if (shown[0] != shown[1] || shown[0] != shown[2]) __builtin_trap();
  }
  return 0;
}
