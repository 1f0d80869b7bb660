#pragma once

#include <cstdint>
#include <string_view>

#include "listing/listing_pages.h"

namespace quillmark {

/// How listed lines are laid out.
struct LineLayout {
  bool numbers_on = true;
  int line_width = 116;
  int left_margin = 12;
  /// The run's text is UTF-8: a line that is valid UTF-8 is measured in display columns.
  bool utf8 = false;
};

/// Writes source lines to the listing: the number field, the text with tabs expanded to
/// stops every 8 columns, and continuation lines where the text is wider than the page.
/// A byte is a column, except in a UTF-8 line of a UTF-8 run: there a character takes the
/// columns it shows in (a wide one 2, a combining mark 0) and is never split by a break.
/// The pieces of the text go to the pages' form by their places in the line, so that a form
/// that marks them (HTML) marks each piece, also one that a break cuts in two.
template <class Form>
class BasicListingLines {
 public:
  BasicListingLines(BasicListingPages<Form>& pages, LineLayout layout)
      : pages_(pages), layout_(layout) {}

  /// Lists one line; number 0 marks a message line that is not a source line. `marks`
  /// tells an HTML form what each piece of the text is.
  void ListLine(int64_t number, std::string_view text, const LineMarks& marks = {},
                LineMark mark = LineMark::kNone);

 private:
  /// Ends the physical line and starts a continuation; returns the new column counter.
  int64_t BreakLine(bool indent);
  /// A tab: blanks up to the next stop, or a break without margin where the stop is past
  /// the width, which uses the tab up. Returns the new column counter.
  int64_t Tab(int64_t column, int& tab_counter);
  /// Lists the text after the number field, a character at a time in display columns.
  void ListCharacters(std::string_view text, int64_t column);

  BasicListingPages<Form>& pages_;
  LineLayout layout_;
};

using ListingLines = BasicListingLines<PrintForm>;
using HtmlListingLines = BasicListingLines<HtmlForm>;

extern template class BasicListingLines<PrintForm>;
extern template class BasicListingLines<HtmlForm>;
extern template class BasicListingLines<HtmlLayoutForm>;

}  // namespace quillmark
