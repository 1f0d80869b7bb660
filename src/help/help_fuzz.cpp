// Fuzz target: the help file loader and the pager, on arbitrary help text and keys.
//
// The input up to the first "\n%%\n" is the help file; the bytes after it are the keys
// pressed, one code each (0 starts an extended key). The screen has 1 to 30 rows, after
// the input's length. The pager must end once the keys run out, and must never draw more
// lines than fit above the prompt between two keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/upper_table.h"
#include "help/help_file.h"
#include "help/help_pager.h"
#include "platform/memory_file_system.h"
#include "platform/program_exit.h"
#include "platform/test_doubles.h"

namespace {

using namespace quillmark;

/// Plays the keys and checks what a page draws, without keeping it.
class KeyTerminal final : public Terminal {
 public:
  KeyTerminal(std::string_view keys, int screen_rows) : keys_(keys), screen_rows_(screen_rows) {}

  bool IsScreen() override { return true; }
  void ClearScreen() override { rows_ = 0; }
  void MoveCursor(int column, int row) override {
    if (column < 1 || column > 80 || row < 1 || row > 25) std::abort();
  }
  void SetHighIntensity(bool) override {}
  void Write(std::string_view text) override {
    if (text.find('\n') != std::string_view::npos) std::abort();
  }
  void EndLine() override {
    // The lines above the prompt, and the line end after Esc.
    if (++rows_ > std::max(std::min(screen_rows_, 25) - 1, 1) + 1) std::abort();
  }
  int ReadKey() override {
    if (keys_.empty()) return kEndOfInput;
    int key = static_cast<unsigned char>(keys_.front());
    keys_.remove_prefix(1);
    return key;
  }
  int Rows() override { return screen_rows_; }

 private:
  std::string_view keys_;
  int screen_rows_;
  int rows_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSeparator = "\n%%\n";
  size_t at = input.find(kSeparator);
  std::string_view help_text = input.substr(0, at);
  std::string_view keys =
      at == std::string_view::npos ? std::string_view() : input.substr(at + kSeparator.size());
  if (keys.size() > 2048) keys = keys.substr(0, 2048);

  MemoryFileSystem files;
  files.AddFile("QUILLMARK.HLP", std::string(help_text));
  UpperTable upper;
  NullConsole console;
  HelpLines lines;
  try {
    lines = LoadHelp(files, "QUILLMARK.HLP", console);
  } catch (const ProgramExit&) {
    return 0;  // more lines than the buffer holds: the run stops with its message
  }
  if (lines.EndIndex() < 1 || static_cast<size_t>(lines.EndIndex()) > lines.slots.size()) {
    std::abort();
  }
  for (size_t i = 1; i < lines.slots.size(); ++i) {
    if (lines.slots[i].size() > kHelpLineCapacity) std::abort();
  }
  KeyTerminal terminal(keys, 1 + static_cast<int>(size % 30));
  HelpPager(lines, terminal, upper).Run();
  WritePlainHelp(lines, console);
  return 0;
}
