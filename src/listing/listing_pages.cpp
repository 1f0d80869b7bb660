#include "listing/listing_pages.h"

namespace quillmark {

void ListingPages::NewPage(std::string_view title) {
  if (page_number_ > 0) {
    char footer[32] = "PAGE ";
    int length = 5 + FormatDecimal(page_number_, footer + 5);
    out_.EndLine();
    out_.EndLine();
    out_.Spaces(line_width_ - length);
    out_.Write(std::string_view(footer, static_cast<size_t>(length)));
    out_.EndLine();
    out_.Put('\f');
  }
  if (!title.empty()) {
    size_t date_length = 9 + printed_date.size();  // "Printed: " + date
    out_.Write(title);
    out_.Spaces(static_cast<int64_t>(line_width_) - static_cast<int64_t>(title.size()) -
                static_cast<int64_t>(date_length));
    out_.Write("Printed: ");
    out_.Write(printed_date);
    out_.EndLine();
    out_.EndLine();
    out_.EndLine();
  }
  ++page_number_;
  line_on_page_ = 1;
}

void ListingPages::PadPage() {
  while (line_on_page_ < page_length_) {
    out_.EndLine();
    ++line_on_page_;
  }
}

}  // namespace quillmark
