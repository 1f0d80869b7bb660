#pragma once

// Small listings written to a string, shared by the unit tests.

#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "platform/test_doubles.h"

namespace quillmark {

/// A listing written to a string.
struct ListingHarness {
  explicit ListingHarness(LineLayout layout = {}, int page_length = 60)
      : pages(output.file, page_length, layout.line_width), lines(pages, layout) {
    pages.current_header = "TITLE";
    pages.printed_date = "DATE";
  }

  /// The listing so far cut at its CR LF line ends; a form feed stays at the start of the
  /// line that follows it.
  std::vector<std::string> Lines() {
    std::vector<std::string> result;
    const std::string& text = output.Text();
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      result.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
  }

  StringOutput output;
  ListingPages pages;
  ListingLines lines;
};

}  // namespace quillmark
