/*
 * Moves a listing's state between the real listing, a layout copy of it and separate pieces.
 * StateOf reads the state and MoveListing puts it back; both are templates, as the layout uses
 * another form type. A caller takes LayoutState where a piece starts, gives it to Begin, feeds
 * Listing, then passes the text of Finish to Write and the last State to MoveTo.
 */
#include "listing/html_listing_pieces.h"

#include <utility>

#include "platform/string_sink.h"

namespace quillmark {
namespace {

template <class Form>
HtmlListingState StateOf(const BasicListingPages<Form>& pages,
                         const BasicSourceListing<Form>& listing, HtmlPageState form) {
  return HtmlListingState{pages.Where(), pages.current_header, listing.Headers(), form};
}

// Has to restore each field that StateOf reads, or a piece would start unlike the listing.
template <class Form>
void MoveListing(BasicListingPages<Form>& pages, BasicSourceListing<Form>& listing,
                 const HtmlListingState& state) {
  pages.MoveTo(state.at);
  pages.current_header = state.current_header;
  listing.SetHeaders(state.headers);
  pages.form().SetPageState(state.form);
}

}  // namespace

HtmlListingPieces::HtmlListingPieces(HtmlListingPages& pages, HtmlSourceListing& listing,
                                     LineLayout layout, const CountryInfo& country, bool list_on)
    : pages_(pages),
      listing_(listing),
      layout_(layout),
      country_(country),
      list_on_(list_on),
      no_output_(std::make_unique<OutputFile>(
          std::make_unique<StringSink>(std::make_shared<std::string>()))),
      layout_pages_(PagesLike<HtmlLayoutForm>(*no_output_, pages)),
      layout_lines_(layout_pages_, layout),
      layout_listing_(layout_pages_, layout_lines_, country, list_on, true) {}

SourceListener& HtmlListingPieces::Layout() {
  // The state is copied at the first call only; a later copy would throw the layout back.
  if (!layout_started_) {
    layout_started_ = true;
    MoveListing(layout_pages_, layout_listing_,
                StateOf(pages_, listing_, pages_.form().PageState()));
  }
  return layout_listing_;
}

ScannedLineListener& HtmlListingPieces::LayoutLines() {
  // Called for its first-time copy of the state.
  Layout();
  return layout_listing_;
}

HtmlListingState HtmlListingPieces::LayoutState() const {
  return StateOf(layout_pages_, layout_listing_, layout_pages_.form().PageState());
}

void HtmlListingPieces::MoveTo(const HtmlListingState& state) {
  MoveListing(pages_, listing_, state);
}

HtmlListingPieces::Piece::Piece(const HtmlListingPieces& pieces)
    : text_(std::make_shared<std::string>()),
      out_(std::make_unique<StringSink>(text_)),
      pages_(PagesLike<HtmlForm>(out_, pieces.pages_)),
      lines_(pages_, pieces.layout_),
      listing_(pages_, lines_, pieces.country_, pieces.list_on_, true) {
  // HtmlListingState holds no date, so Begin would not bring it.
  pages_.printed_date = pieces.pages_.printed_date;
}

void HtmlListingPieces::Piece::Begin(const HtmlListingState& state) {
  // Empties only the string: bytes still buffered in `out_` must have been flushed by Finish.
  text_->clear();
  MoveListing(pages_, listing_, state);
}

std::string_view HtmlListingPieces::Piece::Finish() {
  // The view returned holds until the string changes again.
  out_.Flush();
  return *text_;
}

HtmlListingState HtmlListingPieces::Piece::State() const {
  return StateOf(pages_, listing_, pages_.form().PageState());
}

}  // namespace quillmark
