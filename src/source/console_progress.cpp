#include "source/console_progress.h"

namespace quillmark {
namespace {
constexpr int64_t kDotsPerLine = 50;
constexpr std::string_view kDotLine = "..................................................\n";
static_assert(kDotLine.size() == kDotsPerLine + 1);
}  // namespace

ConsoleProgress::~ConsoleProgress() {
  try {
    FlushDots();
  } catch (...) {
    // The console failed while a failure ends the run: that failure is the one reported.
  }
}

void ConsoleProgress::LineRead(const SourceLine&) {
  // A dot a line, held until the line of dots is full: millions of lines may be read.
  ++dots_held_;
  if (++dots_on_line_ == kDotsPerLine) {
    console_.Write(kDotLine.substr(static_cast<size_t>(kDotsPerLine - dots_held_)));
    dots_held_ = 0;
    dots_on_line_ = 0;
  }
}

void ConsoleProgress::IncludeMissing(std::string_view name) {
  FlushDots();
  console_.Error(IncludeNotFoundMessage(name));
}

void ConsoleProgress::IncludeRefused(std::string_view name, IncludeRefusal why) {
  FlushDots();
  console_.Error(IncludeRefusedMessage(name, why));
}

void ConsoleProgress::IncludeIsOutput(std::string_view name) {
  FlushDots();
  console_.Error("Output File Error");
  console_.Error(InputIsOutputMessage("include file", name));
}

void ConsoleProgress::FlushDots() {
  if (dots_held_ == 0) return;
  console_.Write(kDotLine.substr(0, static_cast<size_t>(dots_held_)));
  dots_held_ = 0;
}

void ConsoleProgress::Finish() {
  FlushDots();
  if (!show_dots_) return;
  if (dots_on_line_ != 0) console_.Write("\n");
  console_.Write("\n");
}

}  // namespace quillmark
