#include "help/help_pager.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/path_names.h"

namespace quillmark {
namespace {

constexpr int kPromptRow = 25;
constexpr int kPromptColumn = 3;
constexpr int kMessageColumn = 2;
constexpr std::string_view kIndent = "     ";

// Key codes after upper-casing.
constexpr int kExtended = 0;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kLetterN = 78;
constexpr int kLetterP = 80;
constexpr int kLetterQ = 81;
// Second codes of extended keys.
constexpr int kCursorUp = 72;
constexpr int kPageUp = 73;
constexpr int kCursorLeft = 75;
constexpr int kCursorRight = 77;
constexpr int kCursorDown = 80;
constexpr int kPageDown = 81;

struct PromptPiece {
  std::string_view text;
  bool high;
};

constexpr PromptPiece kPrompt[] = {
    {"Press ", false},          {"'PgDn'", true}, {" for next page ", false},     {"'PgUp'", true},
    {" for previous, ", false}, {"'Esc'", true},  {" to exit Help file.", false},
};

}  // namespace

HelpPager::HelpPager(const HelpLines& lines, Terminal& terminal, const UpperTable& upper)
    : lines_(lines), terminal_(terminal), upper_(upper), end_index_(lines.EndIndex()) {}

void HelpPager::Run() {
  line_index_ = 1;
  while (line_index_ < end_index_) {
    DrawPage();
    switch (ReadPagingKey()) {
      case PagingKey::kPrevious:
        PreviousPage();
        break;
      case PagingKey::kNext:
        NextPage();
        break;
      case PagingKey::kLeave:
        line_index_ = end_index_;
        terminal_.EndLine();
        break;
    }
  }
}

int HelpPager::PageStart(int index) const {
  while (index > 1 && !lines_.IsPageBreak(index - 1)) --index;
  return std::max(index, 1);
}

bool HelpPager::DrawnFromWithinAPage() const {
  return !lines_.IsPageBreak(draw_start_) && PageStart(draw_start_) != draw_start_;
}

void HelpPager::DrawPage() {
  back_start_ = std::max(line_index_ - 1, 1);
  draw_start_ = line_index_;
  // The rows above the prompt, which is on the last row when the screen has fewer than 25.
  text_rows_ = std::clamp(terminal_.Rows(), 2, kPromptRow) - 1;
  terminal_.ClearScreen();
  // A part after the first goes on in the intensity that the lines before it left.
  bool highlight = false;
  for (int index = PageStart(line_index_); index < line_index_; ++index) {
    const std::string& line = lines_.slots[static_cast<size_t>(index)];
    if (std::count(line.begin(), line.end(), kHighlightToggle) % 2 != 0) highlight = !highlight;
  }
  terminal_.SetHighIntensity(highlight);
  int rows_drawn = 0;
  while (line_index_ < end_index_ && !lines_.IsPageBreak(line_index_) && rows_drawn < text_rows_) {
    ++rows_drawn;
    terminal_.Write(kIndent);
    const std::string& line = lines_.slots[static_cast<size_t>(line_index_)];
    size_t start = 0;
    for (size_t toggle = line.find(kHighlightToggle); toggle != std::string::npos;
         toggle = line.find(kHighlightToggle, start)) {
      if (toggle > start) terminal_.Write(std::string_view(line).substr(start, toggle - start));
      highlight = !highlight;
      terminal_.SetHighIntensity(highlight);
      start = toggle + 1;
    }
    if (start < line.size()) terminal_.Write(std::string_view(line).substr(start));
    terminal_.EndLine();
    ++line_index_;
  }
  ShowHelpPrompt();
}

void HelpPager::ShowHelpPrompt() {
  terminal_.MoveCursor(kPromptColumn, kPromptRow);
  for (const PromptPiece& piece : kPrompt) {
    terminal_.SetHighIntensity(piece.high);
    terminal_.Write(piece.text);
  }
}

HelpPager::PagingKey HelpPager::ReadPagingKey() {
  // Letters and extended keys are told apart: the letter I is no PgUp although both give 73.
  // A key of no meaning here is passed over, and the page stays as it is.
  for (;;) {
    int key = terminal_.ReadKey();
    if (key == Terminal::kEndOfInput) return PagingKey::kLeave;
    int code = upper_.UpCaseChar(static_cast<unsigned char>(key));
    if (code == kExtended) {
      switch (terminal_.ReadKey()) {
        case Terminal::kEndOfInput:
          return PagingKey::kLeave;
        case kPageDown:
        case kCursorDown:
        case kCursorRight:
          return PagingKey::kNext;
        case kPageUp:
        case kCursorUp:
        case kCursorLeft:
          return PagingKey::kPrevious;
        default:
          continue;
      }
    }
    if (code == kLetterN) return PagingKey::kNext;
    if (code == kLetterP) return PagingKey::kPrevious;
    if (code == kEscape || code == kLetterQ) return PagingKey::kLeave;
  }
}

void HelpPager::PreviousPage() {
  if (DrawnFromWithinAPage()) {
    // The part before, within the same page.
    int page = PageStart(draw_start_);
    line_index_ = page + (draw_start_ - 1 - page) / text_rows_ * text_rows_;
    return;
  }
  do {
    --back_start_;
  } while (back_start_ >= 1 && !lines_.IsPageBreak(back_start_));
  line_index_ = back_start_ + 1;
  if (line_index_ < draw_start_) {
    // Back on the page before: its last part, when it has several.
    int length = 0;
    while (line_index_ + length < end_index_ && !lines_.IsPageBreak(line_index_ + length)) {
      ++length;
    }
    if (length > 0) line_index_ += (length - 1) / text_rows_ * text_rows_;
  }
}

void HelpPager::NextPage() {
  if (line_index_ != end_index_) {
    // Past the page-break line that closed the page; a page that did not fit goes on with
    // its next part from where the drawing stopped.
    if (lines_.IsPageBreak(line_index_)) ++line_index_;
  } else if (DrawnFromWithinAPage()) {
    line_index_ = draw_start_;
  } else {
    line_index_ = back_start_ == 1 ? 1 : back_start_ + 1;
  }
}

std::string MissingHelpMessage(std::string_view help_file_name, bool awaits_enter) {
  return "No help available for command " + std::string(BareName(help_file_name)) +
         (awaits_enter ? ". Press <RETURN>" : ".");
}

void ShowMissingHelp(std::string_view help_file_name, Terminal& terminal) {
  terminal.MoveCursor(kMessageColumn, kPromptRow);
  terminal.Write(MissingHelpMessage(help_file_name, true));
  terminal.EndLine();
  for (;;) {
    int key = terminal.ReadKey();
    if (key == kEnter || key == Terminal::kEndOfInput) return;
  }
}

void WritePlainHelp(const HelpLines& lines, Console& console) {
  // A page break becomes one empty line, only between pages and only where the page
  // does not end with an empty line already.
  bool after_text = false;
  bool gap_pending = false;
  for (int index = 1; index < lines.EndIndex(); ++index) {
    if (lines.IsPageBreak(index)) {
      gap_pending = gap_pending || after_text;
      continue;
    }
    const std::string& line = lines.slots[static_cast<size_t>(index)];
    std::string text;
    std::remove_copy(line.begin(), line.end(), std::back_inserter(text), kHighlightToggle);
    if (gap_pending) console.Write("\n");
    gap_pending = false;
    console.WriteLine(text);
    after_text = !text.empty();
  }
}

}  // namespace quillmark
