#pragma once

#include <string>
#include <vector>

#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "national/country_info.h"
#include "source/source_listener.h"

namespace quillmark {

/// The source part of the listing, as the source stream reads it: every line with its
/// number, message lines where include files start and end or are missing or refused, and
/// the page header of the file being read.
class SourceListing final : public SourceListener {
 public:
  /// `list_on`: list the source lines; the header switches and missing-file lines stay.
  SourceListing(ListingPages& pages, ListingLines& lines, const CountryInfo& country, bool list_on)
      : pages_(pages), lines_(lines), country_(country), list_on_(list_on) {}

  void MainFileStarted(const SourceFile& file) override;
  bool ListensToLines() const override { return list_on_; }
  void LineRead(const SourceLine& line) override { lines_.ListLine(line.number, line.text); }
  void IncludeStarted(const SourceFile& file) override;
  void IncludeEnded(const SourceFile& file) override;
  void IncludeMissing(std::string_view name) override;
  void IncludeRefused(std::string_view name, IncludeRefusal why) override;

 private:
  /// The header with the date the directory search gave, cut to a header's capacity.
  std::string Header(std::string title, const SourceFile& file) const;
  void ListMessage(std::string_view message);

  ListingPages& pages_;
  ListingLines& lines_;
  const CountryInfo& country_;
  bool list_on_;
  std::vector<std::string> headers_;  // of the main file and of each include file open
};

}  // namespace quillmark
