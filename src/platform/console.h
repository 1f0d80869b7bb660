#pragma once

#include <string_view>

namespace quillmark {

/// The console's two streams.
enum class ConsoleStream { kStandardOutput, kStandardError };

/// Console text of a run. Ordinary text (banner, dots, statistics) and error messages
/// are kept apart; when the listing itself goes to standard output, ordinary text is
/// moved to standard error.
class Console {
 public:
  virtual ~Console() = default;
  /// True when the stream is a terminal, where a line can be drawn again in place. Known
  /// from the start: asking takes no text in or out of order.
  virtual bool IsTerminal(ConsoleStream) const { return false; }
  /// Ordinary console text; "\n" ends a line.
  virtual void Write(std::string_view text) = 0;
  /// An error message without its last line end; a "\n" in it begins its next line.
  virtual void Error(std::string_view message) = 0;
  /// Sends ordinary text to standard error from now on.
  virtual void MoveOrdinaryToErrorStream() = 0;
  virtual void Flush() = 0;

  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
};

}  // namespace quillmark
