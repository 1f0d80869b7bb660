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
};

/// Writes source lines to the listing: the number field, the text with tabs expanded to
/// stops every 8 columns, and continuation lines where the text is wider than the page.
class ListingLines {
 public:
  ListingLines(ListingPages& pages, LineLayout layout) : pages_(pages), layout_(layout) {}

  /// Lists one line; number 0 marks a message line that is not a source line.
  void ListLine(int64_t number, std::string_view text);

 private:
  /// Ends the physical line and starts a continuation; returns the new column counter.
  int64_t BreakLine(bool indent);

  ListingPages& pages_;
  LineLayout layout_;
};

}  // namespace quillmark
