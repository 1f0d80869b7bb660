#pragma once

#include <string>
#include <utility>
#include <vector>

#include "listing/listing_form.h"
#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "national/country_info.h"
#include "source/source_listener.h"

namespace quillmark {

/// The marks of a line that is read in part, with the parts the compiler skips marked too:
/// the bytes the tokenizer read blanked (`line.scan` differs from `line.text` there) hold no
/// token. `room` holds them when there are such parts.
inline LineMarks WithSkipped(const SourceLine& line, const LineMarks& marks,
                             std::vector<TextMark>& room) {
  // A line skipped whole gave the tokenizer nothing; it is marked whole where it is listed.
  if (line.scan.data() == line.text.data() || line.scan.size() != line.text.size()) return marks;
  room.clear();
  size_t next = 0;
  const size_t size = line.text.size();
  for (size_t i = 0; i < size;) {
    if (line.scan[i] == line.text[i]) {
      ++i;
      continue;
    }
    // A run of skipped bytes, and the blanks between such runs.
    size_t end = i + 1;
    for (size_t j = end; j < size; ++j) {
      if (line.scan[j] != line.text[j]) {
        end = j + 1;
      } else if (line.text[j] != ' ' && line.text[j] != '\t') {
        break;
      }
    }
    for (; next < marks.marks.size() && marks.marks[next].begin < i; ++next) {
      room.push_back(marks.marks[next]);
    }
    room.push_back(
        TextMark{static_cast<uint32_t>(i), static_cast<uint32_t>(end), MarkStyle::kSkipped});
    i = end;
  }
  room.insert(room.end(), marks.marks.begin() + static_cast<ptrdiff_t>(next), marks.marks.end());
  return LineMarks{room, marks.names};
}

/// Told of a line once its tokens are known: a listing that marks them lists it then.
class ScannedLineListener {
 public:
  virtual ~ScannedLineListener() = default;
  /// The line and what each piece of it is, valid for this call.
  virtual void LineScanned(const SourceLine& line, const LineMarks& marks) = 0;
};

/// The source part of the listing, as the source stream reads it: every line with its
/// number, message lines where include files start and end or are missing or refused, and
/// the page header of the file being read. The name in a start or end line is marked as the
/// file's link to the map of files, by the file's number.
template <class Form>
class BasicSourceListing final : public SourceListener, public ScannedLineListener {
 public:
  /// `list_on`: list the source lines; the header switches and missing-file lines stay.
  /// `scanned`: the lines come with their marks through LineScanned, once scanned.
  BasicSourceListing(BasicListingPages<Form>& pages, BasicListingLines<Form>& lines,
                     const CountryInfo& country, bool list_on, bool scanned = false)
      : pages_(pages), lines_(lines), country_(country), list_on_(list_on), scanned_(scanned) {}

  void MainFileStarted(const SourceFile& file) override;
  bool ListensToLines() const override { return list_on_ && !scanned_; }
  void LineRead(const SourceLine& line) override { LineScanned(line, LineMarks{}); }
  void LineScanned(const SourceLine& line, const LineMarks& marks) override {
    if (line.life == Life::kActive) {
      lines_.ListLine(line.number, line.text, WithSkipped(line, marks, skipped_marks_));
    } else if (line.life == Life::kUnsure) {
      lines_.ListLine(line.number, line.text, WithSkipped(line, marks, skipped_marks_),
                      LineMark::kUnsure);
    } else {
      // A skipped line holds no token the listing marks: it is marked as skipped whole.
      const TextMark skipped{0, static_cast<uint32_t>(line.text.size()), MarkStyle::kSkipped};
      lines_.ListLine(line.number, line.text,
                      line.text.empty() ? LineMarks{} : LineMarks{std::span(&skipped, 1), {}},
                      LineMark::kSkipped);
    }
  }
  void IncludeStarted(const SourceFile& file) override;
  void IncludeEnded(const SourceFile& file) override;
  void IncludeMissing(std::string_view name) override;
  void IncludeRefused(std::string_view name, IncludeRefusal why) override;

  /// The headers of the main file and of each include file open, the last in force.
  const std::vector<std::string>& Headers() const { return headers_; }
  void SetHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }

 private:
  /// The header with the date the directory search gave, cut to a header's capacity.
  std::string Header(std::string title, const SourceFile& file) const;
  /// The three message lines of a start or an end: the text, then the name of file number `index`.
  void ListMessage(std::string_view text, std::string_view name, size_t index);

  BasicListingPages<Form>& pages_;
  BasicListingLines<Form>& lines_;
  const CountryInfo& country_;
  bool list_on_;
  bool scanned_;
  std::vector<std::string> headers_;  // of the main file and of each include file open
  std::vector<TextMark> skipped_marks_;
};

using SourceListing = BasicSourceListing<PrintForm>;
using HtmlSourceListing = BasicSourceListing<HtmlForm>;

extern template class BasicSourceListing<PrintForm>;
extern template class BasicSourceListing<HtmlForm>;
extern template class BasicSourceListing<HtmlLayoutForm>;

}  // namespace quillmark
