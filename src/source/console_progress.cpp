#include "source/console_progress.h"

#include <algorithm>
#include <string>

namespace quillmark {
namespace {
constexpr int64_t kDotsPerLine = 50;
constexpr std::string_view kDotLine = "..................................................\n";
static_assert(kDotLine.size() == kDotsPerLine + 1);
/// Lines read between two looks at the clock: a look costs more than a line of dots.
constexpr int64_t kLinesBetweenLooks = 256;
constexpr int64_t kMillisecondsBetweenDrawings = 100;
}  // namespace

ConsoleProgress::ConsoleProgress(Console& console, bool show_progress, Clock* terminal_clock)
    : console_(console),
      show_progress_(show_progress),
      clock_(show_progress ? terminal_clock : nullptr),
      next_look_(kLinesBetweenLooks),
      drawn_at_(clock_ ? clock_->SteadyMilliseconds() : 0) {}

ConsoleProgress::~ConsoleProgress() {
  try {
    FlushDots();
  } catch (...) {
    // The console failed while a failure ends the run: that failure is the one reported.
  }
}

void ConsoleProgress::MainFileStarted(const SourceFile& file) {
  files_ = 1;
  main_size_ = file.size;
}

void ConsoleProgress::CountDot() {
  // A dot a line, held until the line of dots is full: millions of lines may be read.
  ++dots_held_;
  if (++dots_on_line_ == kDotsPerLine) {
    console_.Write(kDotLine.substr(static_cast<size_t>(kDotsPerLine - dots_held_)));
    dots_held_ = 0;
    dots_on_line_ = 0;
  }
}

void ConsoleProgress::LookAtTheClock() {
  next_look_ = lines_ + kLinesBetweenLooks;
  const int64_t now = clock_->SteadyMilliseconds();
  if (now - drawn_at_ < kMillisecondsBetweenDrawings) return;
  drawn_at_ = now;
  std::string text = "\r";
  text += std::to_string(lines_);
  text += " lines read, ";
  text += std::to_string(files_);
  text += files_ == 1 ? " file" : " files";
  if (main_size_ && *main_size_ > 0) {
    // The line ends are counted as one byte each: a main file of CR LF lines shows a little
    // less than it holds.
    const uint64_t percent = std::min<uint64_t>(100, main_bytes_ * 100 / *main_size_);
    text += ", ";
    text += std::to_string(percent);
    text += "% of the main file";
  }
  // Drawn over the line before, which is never longer: its numbers only grow.
  console_.Write(text);
  shown_ = text.size() - 1;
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
  if (shown_ > 0) {
    std::string blank(shown_ + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    console_.Write(blank);
    shown_ = 0;
  }
  if (dots_held_ == 0) return;
  console_.Write(kDotLine.substr(0, static_cast<size_t>(dots_held_)));
  dots_held_ = 0;
}

void ConsoleProgress::Finish() {
  FlushDots();
  if (!show_progress_ || clock_) return;
  if (dots_on_line_ != 0) console_.Write("\n");
  console_.Write("\n");
}

}  // namespace quillmark
