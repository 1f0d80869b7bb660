#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/write_behind.h"

namespace quillmark {

/// The console with its text put in line with the listing's output: text written after a
/// part of the listing reaches the console after that part is written, and not at all when
/// writing it failed, just as when the listing is written on the run's own thread.
class OrderedConsole final : public Console {
 public:
  OrderedConsole(Console& console, WriteBehind& output) : console_(console), output_(output) {}

  bool IsTerminal(ConsoleStream stream) const override { return console_.IsTerminal(stream); }
  void Write(std::string_view text) override {
    output_.PostSmall([this, text = std::string(text)] { console_.Write(text); });
  }
  void Error(std::string_view message) override {
    output_.PostSmall([this, message = std::string(message)] { console_.Error(message); });
  }
  void MoveOrdinaryToErrorStream() override {
    output_.PostSmall([this] { console_.MoveOrdinaryToErrorStream(); });
  }
  void Flush() override {
    output_.PostSmall([this] { console_.Flush(); });
  }

 private:
  Console& console_;
  WriteBehind& output_;
};

}  // namespace quillmark
