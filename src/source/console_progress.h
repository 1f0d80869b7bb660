#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "source/source_listener.h"

namespace quillmark {

/// What the console shows of the reading: a progress dot for each line when the listing is
/// off, a line for each include file missing or refused, and why an include file stops the run.
/// Dots are held until a line of 50 is full and go out before any other console text.
class ConsoleProgress final : public SourceListener {
 public:
  ConsoleProgress(Console& console, bool show_dots) : console_(console), show_dots_(show_dots) {}
  /// Writes the dots still held, also when a failure ends the run.
  ~ConsoleProgress() override;
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  bool ListensToLines() const override { return show_dots_; }
  void LineRead(const SourceLine& line) override;
  void IncludeMissing(std::string_view name) override;
  void IncludeRefused(std::string_view name, IncludeRefusal why) override;
  void IncludeIsOutput(std::string_view name) override;
  void InputEnded() override { FlushDots(); }

  /// Writes the dots held for the lines read since the last full line of dots.
  void FlushDots();
  /// After the reading: ends the open line of dots and leaves an empty line, when dots are
  /// shown, so the run's statistics stand apart.
  void Finish();

 private:
  Console& console_;
  bool show_dots_;
  int64_t dots_held_ = 0;     // progress dots not yet written
  int64_t dots_on_line_ = 0;  // dots of the open line of dots, written or held
};

}  // namespace quillmark
