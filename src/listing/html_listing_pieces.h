#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/html_form.h"
#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "listing/source_listing.h"
#include "national/country_info.h"
#include "platform/output_file.h"

namespace quillmark {

/// Where an HTML source listing stands between two of its lines: all that the lines after
/// depend on.
struct HtmlListingState {
  PagePosition at{0, 0};
  std::string current_header;
  std::vector<std::string> headers;
  HtmlPageState form;
};

/// An HTML source listing formatted in pieces side by side, byte for byte as it is written
/// line by line. A layout, told of every event and line in order, lays the listing out and
/// writes nothing; each piece is then formatted on its own from where the layout stood at
/// its start, and the pieces' text is written to the listing in order.
class HtmlListingPieces {
 public:
  /// `listing` writes through `pages` and `lines`; the pieces are formatted as it formats.
  HtmlListingPieces(HtmlListingPages& pages, HtmlSourceListing& listing, LineLayout layout,
                    const CountryInfo& country, bool list_on);

  /// The layout, to be told of the source's events and lines in order; from where the
  /// listing stands when the first is told.
  SourceListener& Layout();
  ScannedLineListener& LayoutLines();
  /// Where the layout stands.
  HtmlListingState LayoutState() const;

  /// A piece of the listing, formatted on its own.
  class Piece {
   public:
    explicit Piece(const HtmlListingPieces& pieces);
    /// Starts the piece afresh, at `state`.
    void Begin(const HtmlListingState& state);
    HtmlSourceListing& Listing() { return listing_; }
    /// The bytes formatted so far.
    size_t Written() const { return text_->size() + out_.Buffered(); }
    /// Ends the piece: its text, and where it leaves the listing.
    std::string_view Finish();
    HtmlListingState State() const;

   private:
    std::shared_ptr<std::string> text_;
    OutputFile out_;
    HtmlListingPages pages_;
    HtmlListingLines lines_;
    HtmlSourceListing listing_;
  };

  /// Writes a piece's text to the listing.
  void Write(std::string_view text) { pages_.form().Out().Write(text); }
  /// The listing goes on from `state`, where the pieces written brought it.
  void MoveTo(const HtmlListingState& state);

 private:
  HtmlListingPages& pages_;
  HtmlSourceListing& listing_;
  LineLayout layout_;
  const CountryInfo& country_;
  bool list_on_;
  std::unique_ptr<OutputFile> no_output_;  // the layout's, never written
  BasicListingPages<HtmlLayoutForm> layout_pages_;
  BasicListingLines<HtmlLayoutForm> layout_lines_;
  BasicSourceListing<HtmlLayoutForm> layout_listing_;
  bool layout_started_ = false;
};

}  // namespace quillmark
