#include "listing/listing_lines.h"

#include <cstring>

#include "base/utf8.h"
#include "listing/utf8_columns.h"

namespace quillmark {
namespace {
constexpr int kTabStop = 8;
constexpr int kNumberField = 5;  // four digits and a blank

/// The distance to the next tab stop after `columns` more columns.
int StepTab(int tab_counter, int columns) {
  int step = ((tab_counter - columns) % kTabStop + kTabStop) % kTabStop;
  return step == 0 ? kTabStop : step;
}
}  // namespace

template <class Form>
int64_t BasicListingLines<Form>::BreakLine(bool indent) {
  Form& out = pages_.form();
  out.EndLine();
  pages_.CountPageLine();
  int64_t column = 1;
  // A continuation begun at an ordinary character is indented by the margin;
  // one begun at a tab is not.
  if (indent) {
    out.Spaces(layout_.left_margin);
    column = layout_.left_margin + 1;
  }
  if (layout_.numbers_on) {
    out.Spaces(kNumberField);
    column += kNumberField;
  }
  if (indent) out.ContinueLine();
  return column;
}

template <class Form>
int64_t BasicListingLines<Form>::Tab(int64_t column, int& tab_counter) {
  column += tab_counter;
  if (column > layout_.line_width) {
    column = BreakLine(false);
  } else {
    pages_.form().Spaces(tab_counter);
  }
  tab_counter = kTabStop;
  return column;
}

template <class Form>
void BasicListingLines<Form>::ListLine(int64_t number, std::string_view text,
                                       const LineMarks& marks, LineMark mark) {
  Form& out = pages_.form();
  pages_.CountPageLine();
  int64_t column = 1;
  out.BeginLine(number, layout_.numbers_on, text, marks, mark);
  if (layout_.numbers_on) column += kNumberField;
  if (layout_.utf8 && !IsAscii(text) && IsValidUtf8(text)) {
    ListCharacters(text, column);
    return;
  }
  const int64_t width = layout_.line_width;
  int tab_counter = kTabStop;
  const char* data = text.data();
  size_t index = 0;
  const size_t length = text.size();
  const bool may_hold_tab = out.MayHoldTab();
  while (index < length) {
    if (data[index] == '\t') {
      column = Tab(column, tab_counter);
      ++index;
      continue;
    }
    // A run of ordinary characters: write as much of it as fits on this physical line at once.
    const char* tab =
        may_hold_tab ? static_cast<const char*>(std::memchr(data + index, '\t', length - index))
                     : nullptr;
    size_t run_end = tab ? static_cast<size_t>(tab - data) : length;
    while (index < run_end) {
      // Characters that fit: each advances the column first, and must not pass the width.
      int64_t room = width - column;
      if (room <= 0) {
        column = BreakLine(true);
        tab_counter = kTabStop;
        // The character that caused the break is written without advancing the column again.
        out.Source(index, index + 1);
        ++index;
        if (--tab_counter == 0) tab_counter = kTabStop;
        continue;
      }
      size_t count = run_end - index;
      if (static_cast<int64_t>(count) > room) {
        // The line breaks right after what fits.
        count = static_cast<size_t>(room);
        out.SourceToBreak(index, index + count);
      } else {
        out.Source(index, index + count);
      }
      index += count;
      column += static_cast<int64_t>(count);
      // Each character takes one column off the distance to the next tab stop.
      tab_counter = static_cast<int>(
          (tab_counter - static_cast<int64_t>(count % kTabStop) + kTabStop) % kTabStop);
      if (tab_counter == 0) tab_counter = kTabStop;
    }
  }
  out.EndLine();
}

template <class Form>
void BasicListingLines<Form>::ListCharacters(std::string_view text, int64_t column) {
  // The same layout as a line of bytes, with each character's columns for its one.
  Form& out = pages_.form();
  const int64_t width = layout_.line_width;
  int tab_counter = kTabStop;
  size_t index = 0;
  // The characters laid out on the physical line and not yet handed to the form.
  size_t pending = 0;
  while (index < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[index]);
    if (lead == '\t') {
      if (pending < index) out.Source(pending, index);
      column = Tab(column, tab_counter);
      pending = ++index;
      continue;
    }
    int columns = 1;
    size_t length = 1;
    if (lead >= 0x80) {
      // The line is well-formed UTF-8: every character decodes.
      const Utf8Character character = DecodeUtf8(text, index);
      columns = DisplayColumns(character.code);
      length = character.bytes;
    }
    const size_t start = index;
    index += length;
    // A character of no width stays with the one before it.
    if (columns > 0 && width - column < columns) {
      if (pending < start) out.SourceToBreak(pending, start);
      pending = start;
      column = BreakLine(true);
      // The character that caused the break takes one column less, as in a line of bytes.
      column += columns - 1;
      tab_counter = StepTab(kTabStop, columns);
      continue;
    }
    column += columns;
    tab_counter = StepTab(tab_counter, columns);
  }
  if (pending < text.size()) out.Source(pending, text.size());
  out.EndLine();
}

template class BasicListingLines<PrintForm>;
template class BasicListingLines<HtmlForm>;
template class BasicListingLines<HtmlLayoutForm>;

}  // namespace quillmark
