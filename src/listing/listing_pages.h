#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "listing/html_form.h"
#include "listing/print_form.h"
#include "platform/output_file.h"

namespace quillmark {

/// Where pages stand: the open page and the body line begun last on it.
struct PagePosition {
  int64_t page_number;
  int64_t line_on_page;
  bool operator==(const PagePosition&) const = default;
};

/// Cuts everything written to the listing file into pages: a header with the title and the
/// printing date, PageLength body lines, a footer with the page number and a form feed. The
/// pages are written through a form: PrintForm gives the printer's bytes, HtmlForm the same
/// pages as an HTML document.
template <class Form>
class BasicListingPages {
 public:
  /// `form_arguments` follow the listing file in the form's constructor.
  template <class... FormArguments>
  BasicListingPages(OutputFile& out, int page_length, int line_width,
                    FormArguments&&... form_arguments)
      : form_(out, std::forward<FormArguments>(form_arguments)...),
        page_length_(page_length),
        line_width_(line_width),
        line_on_page_(page_length) {}

  /// Closes the open page with its footer and opens the next under `title` (none when empty).
  void NewPage(std::string_view title);
  /// A new body line is about to begin: breaks the page when it is full.
  void CountPageLine() {
    if (++line_on_page_ > page_length_) NewPage(current_header);
  }
  /// Writes empty lines up to the end of the body of the current page.
  void PadPage();

  Form& form() { return form_; }
  const Form& form() const { return form_; }
  int64_t PageNumber() const { return page_number_; }
  int64_t LineOnPage() const { return line_on_page_; }

  using Position = PagePosition;
  Position Where() const { return {page_number_, line_on_page_}; }
  /// Goes on from `position`, as pages that another part of the listing brought there.
  void MoveTo(Position position) {
    page_number_ = position.page_number;
    line_on_page_ = position.line_on_page;
  }
  /// Where `lines` more CountPageLine calls would bring the pages from `from`.
  Position After(Position from, int64_t lines) const {
    if (lines <= 0) return from;
    // A page of no body lines breaks at every line.
    if (page_length_ < 1) return {from.page_number + lines, 1};
    int64_t past_end = from.line_on_page + lines - page_length_;
    if (past_end <= 0) return {from.page_number, from.line_on_page + lines};
    return {from.page_number + (past_end - 1) / page_length_ + 1,
            (past_end - 1) % page_length_ + 1};
  }
  int PageLength() const { return page_length_; }
  int LineWidth() const { return line_width_; }

  std::string current_header;  ///< the title of every page opened by CountPageLine
  std::string printed_date;    ///< shown after "Printed: " in every header

 private:
  Form form_;
  int page_length_;
  int line_width_;
  int64_t page_number_ = 0;
  int64_t line_on_page_;
};

/// Pages of their own, written to `out`, shaped as `like` is: the same length and width, and
/// for an HTML form the same targets, page size and code page of other bytes.
template <class Form, class Like>
BasicListingPages<Form> PagesLike(OutputFile& out, const BasicListingPages<Like>& like) {
  if constexpr (std::is_same_v<Like, PrintForm>) {
    return BasicListingPages<Form>(out, like.PageLength(), like.LineWidth());
  } else {
    return BasicListingPages<Form>(out, like.PageLength(), like.LineWidth(), like.form().Targets(),
                                   like.form().Size(), like.form().OtherBytes());
  }
}

using ListingPages = BasicListingPages<PrintForm>;
using HtmlListingPages = BasicListingPages<HtmlForm>;

extern template class BasicListingPages<PrintForm>;
extern template class BasicListingPages<HtmlForm>;
extern template class BasicListingPages<HtmlLayoutForm>;

/// Capacity of a page title.
inline constexpr size_t kHeaderCapacity = 127;

}  // namespace quillmark
