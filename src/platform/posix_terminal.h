#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace quillmark {

/// Turns the byte strings that a terminal's keys send into DOS extended-key codes.
class KeyDecoder {
 public:
  struct Entry {
    std::string sequence;
    int second_code;
  };
  enum class Match { kKey, kPrefix, kNone };

  /// Earlier entries win when two give the same sequence; empty sequences are dropped.
  explicit KeyDecoder(std::vector<Entry> entries);

  /// How the bytes read so far relate to the known keys; on kKey `second_code` is set.
  Match Find(std::string_view bytes, int& second_code) const;

  /// The keys of the paging loop and their neighbours, from terminfo (kpp, knp, kcuu1, ...)
  /// followed by the common ANSI forms, for a terminal whose description is not exact.
  static KeyDecoder FromTerminfo();

 private:
  std::vector<Entry> entries_;
};

/// The second code given for an escape sequence that no known key sends.
inline constexpr int kUnknownKeyCode = 0;

/// The terminal on standard output and standard input, through terminfo. Nothing is sent
/// to the terminal until the first drawing or key; from then on keys are read one at a
/// time without echo, with keypad-transmit mode on. The terminal's modes are put back when
/// the object ends, and also when a signal (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) ends the process.
class PosixTerminal final : public Terminal {
 public:
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  bool IsScreen() override;
  void ClearScreen() override;
  void MoveCursor(int column, int row) override;
  void SetHighIntensity(bool high) override;
  void Write(std::string_view text) override;
  void EndLine() override;
  int ReadKey() override;
  int Rows() override;

 private:
  void Begin();
  void End();
  /// Takes the rows from the window's size, where the system tells it.
  void MeasureRows();
  void Emit(const std::string& capability);
  void FlushOutput();
  /// One byte of standard input, or -1 at its end or, with a timeout, when none came in time.
  int ReadByte(int timeout_ms);
  int DecodeEscape(int first);

  bool probed_ = false;
  bool screen_ = false;
  bool begun_ = false;
  bool input_ended_ = false;
  std::string clear_, cup_, bold_, sgr0_, smkx_, rmkx_;
  int rows_ = 25;
  std::string output_;
  std::deque<int> pending_keys_;
  std::optional<KeyDecoder> decoder_;  // made from the terminal description, at Begin
};

}  // namespace quillmark
