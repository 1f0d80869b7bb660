#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace quillmark {

/// Cuts everything written to the listing file into pages: a header with the title and the
/// printing date, PageLength body lines, a footer with the page number and a form feed.
class ListingPages {
 public:
  ListingPages(OutputFile& out, int page_length, int line_width)
      : out_(out), page_length_(page_length), line_width_(line_width), line_on_page_(page_length) {}

  /// Closes the open page with its footer and opens the next under `title` (none when empty).
  void NewPage(std::string_view title);
  /// A new body line is about to begin: breaks the page when it is full.
  void CountPageLine() {
    if (++line_on_page_ > page_length_) NewPage(current_header);
  }
  /// Writes empty lines up to the end of the body of the current page.
  void PadPage();

  OutputFile& Out() { return out_; }
  int64_t PageNumber() const { return page_number_; }
  int64_t LineOnPage() const { return line_on_page_; }

  std::string current_header;  ///< the title of every page opened by CountPageLine
  std::string printed_date;    ///< shown after "Printed: " in every header

 private:
  OutputFile& out_;
  int page_length_;
  int line_width_;
  int64_t page_number_ = 0;
  int64_t line_on_page_;
};

/// Capacity of a page title.
inline constexpr size_t kHeaderCapacity = 127;

}  // namespace quillmark
