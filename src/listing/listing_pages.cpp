/*
 * Closes and opens pages through the form, sharing line_on_page_ with CountPageLine; it starts at
 * the page length, so the first counted line opens page 1.
 */
#include "listing/listing_pages.h"

namespace quillmark {

template <class Form>
void BasicListingPages<Form>::NewPage(std::string_view title) {
  // At page 0 none is open to close.
  if (page_number_ > 0) {
    char footer[32] = "PAGE ";
    int length = 5 + FormatDecimal(page_number_, footer + 5);
    form_.Footer(page_number_, line_width_ - length,
                 std::string_view(footer, static_cast<size_t>(length)));
  }
  if (!title.empty()) {
    size_t date_length = 9 + printed_date.size();  // "Printed: " + date
    // Width 20 with title "H" and date "D" leaves 9 blanks; long titles make this negative.
    form_.Header(page_number_ + 1, title,
                 static_cast<int64_t>(line_width_) - static_cast<int64_t>(title.size()) -
                     static_cast<int64_t>(date_length),
                 printed_date);
  }
  ++page_number_;
  // Already counts the line that broke the page.
  line_on_page_ = 1;
}

template <class Form>
void BasicListingPages<Form>::PadPage() {
  while (line_on_page_ < page_length_) {
    form_.EndLine();
    ++line_on_page_;
  }
}

template class BasicListingPages<PrintForm>;
template class BasicListingPages<HtmlForm>;
template class BasicListingPages<HtmlLayoutForm>;

}  // namespace quillmark
