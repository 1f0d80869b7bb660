/*
 * Passes the events it receives to two listeners, the second only after the first has returned.
 * Events other than lines go to both; a line goes only to a listener that asked for lines, and the
 * pair itself asks for them when either does.
 */
#pragma once

#include <string_view>

#include "source/source_listener.h"

namespace quillmark {

/// Two listeners told as one, the first before the second: what a single listener stands
/// for, such as the listing and the console behind one queue of events.
class ListenerPair final : public SourceListener {
 public:
  // Both are asked here, once, whether they listen to lines: an answer that changes later has no
  // effect on the pair.
  ListenerPair(SourceListener& first, SourceListener& second)
      : first_(first),
        second_(second),
        first_lines_(first.ListensToLines()),
        second_lines_(second.ListensToLines()) {}

  void MainFileStarted(const SourceFile& file) override {
    first_.MainFileStarted(file);
    second_.MainFileStarted(file);
  }
  bool ListensToLines() const override { return first_lines_ || second_lines_; }
  void LineRead(const SourceLine& line) override {
    if (first_lines_) first_.LineRead(line);
    if (second_lines_) second_.LineRead(line);
  }
  void IncludeStarted(const SourceFile& file) override {
    first_.IncludeStarted(file);
    second_.IncludeStarted(file);
  }
  void IncludeEnded(const SourceFile& file) override {
    first_.IncludeEnded(file);
    second_.IncludeEnded(file);
  }
  void IncludeMissing(std::string_view name) override {
    first_.IncludeMissing(name);
    second_.IncludeMissing(name);
  }
  void IncludeRefused(std::string_view name, IncludeRefusal why) override {
    first_.IncludeRefused(name, why);
    second_.IncludeRefused(name, why);
  }
  void IncludeIsOutput(std::string_view name) override {
    first_.IncludeIsOutput(name);
    second_.IncludeIsOutput(name);
  }
  void InputEnded() override {
    first_.InputEnded();
    second_.InputEnded();
  }

 private:
  // Held by reference and not owned, so both listeners must outlive the pair.
  SourceListener& first_;
  SourceListener& second_;
  bool first_lines_;
  bool second_lines_;
};

}  // namespace quillmark
