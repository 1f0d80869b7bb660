#pragma once

#include <string_view>

namespace quillmark {

/// The text screen and keyboard of the help pages: an 80 x 25 screen addressed by column
/// and row, two intensities, and keys that arrive as DOS codes (an extended key is a 0
/// followed by its second code). Tests replace it with a recording fake.
class Terminal {
 public:
  /// What ReadKey gives once standard input has ended.
  static constexpr int kEndOfInput = -1;

  virtual ~Terminal() = default;

  /// True when standard output is a screen that can be drawn on; otherwise the help text
  /// is written plainly through the console and nothing else here is used.
  virtual bool IsScreen() = 0;
  /// Clears the screen and puts the cursor on column 1 of row 1.
  virtual void ClearScreen() = 0;
  /// Moves the cursor; column and row count from 1.
  virtual void MoveCursor(int column, int row) = 0;
  /// Switches between low (normal) and high (bright) intensity for the text that follows.
  virtual void SetHighIntensity(bool high) = 0;
  /// Writes text at the cursor; it holds no line ends.
  virtual void Write(std::string_view text) = 0;
  /// Ends the screen line: the cursor goes to column 1 of the next row, scrolling at the bottom.
  virtual void EndLine() = 0;
  /// Waits for one key code, 0 to 255; kEndOfInput when no key can come any more.
  virtual int ReadKey() = 0;
  /// The rows the screen has now; a screen may have fewer than 25.
  virtual int Rows() { return 25; }
};

/// A terminal that is no screen and gives no keys: the help text goes out plainly.
class NoScreenTerminal final : public Terminal {
 public:
  bool IsScreen() override { return false; }
  void ClearScreen() override {}
  void MoveCursor(int, int) override {}
  void SetHighIntensity(bool) override {}
  void Write(std::string_view) override {}
  void EndLine() override {}
  int ReadKey() override { return kEndOfInput; }
};

}  // namespace quillmark
