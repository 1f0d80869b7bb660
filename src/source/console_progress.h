#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "source/source_listener.h"

namespace quillmark {

/// What the console shows of the reading: its progress when the listing is off, a line for
/// each include file missing or refused, and why an include file stops the run. The progress
/// is a dot for each line, held until a line of 50 is full and written before any other
/// console text; on a terminal it is one line drawn again in place instead (the lines read,
/// the files, how far the main file is read), at most ten times a second, and cleared before
/// any other console text and at the end.
class ConsoleProgress final : public SourceListener {
 public:
  /// `show_progress`: the reading is shown. `terminal_clock`: the console is a terminal, and
  /// this clock paces the line of progress; without it the progress is dots.
  ConsoleProgress(Console& console, bool show_progress, Clock* terminal_clock = nullptr);
  /// Writes the dots still held, or clears the line, also when a failure ends the run.
  ~ConsoleProgress() override;
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  bool ListensToLines() const override { return show_progress_; }
  void MainFileStarted(const SourceFile& file) override;
  void LineRead(const SourceLine& line) override {
    if (!clock_) {
      CountDot();
      return;
    }
    ++lines_;
    if (line.file != nullptr && line.file->depth == 0) main_bytes_ += line.text.size() + 1;
    if (lines_ >= next_look_) LookAtTheClock();
  }
  void IncludeStarted(const SourceFile&) override { ++files_; }
  void IncludeMissing(std::string_view name) override;
  void IncludeRefused(std::string_view name, IncludeRefusal why) override;
  void IncludeIsOutput(std::string_view name) override;
  void InputEnded() override { FlushDots(); }

  /// Makes way for other console text: writes the dots held since the last full line of
  /// dots, or clears the line of progress.
  void FlushDots();
  /// After the reading: ends the open line of dots and leaves an empty line, when dots are
  /// shown, so the run's statistics stand apart; clears the line of progress.
  void Finish();

 private:
  void CountDot();
  /// Draws the line of progress again when a tenth of a second has passed since it was drawn.
  void LookAtTheClock();

  Console& console_;
  bool show_progress_;
  Clock* clock_;
  int64_t dots_held_ = 0;     // progress dots not yet written
  int64_t dots_on_line_ = 0;  // dots of the open line of dots, written or held
  // The line of progress.
  int64_t lines_ = 0;
  int64_t files_ = 0;
  std::optional<uint64_t> main_size_;
  uint64_t main_bytes_ = 0;  // of the main file's lines read, one byte for each line end
  int64_t next_look_ = 0;    // the line count at which the clock is looked at again
  int64_t drawn_at_ = 0;     // when the line was drawn last, or the reading began
  size_t shown_ = 0;         // the columns of the line on the screen; 0 when none is
};

}  // namespace quillmark
