#include "listing/source_listing.h"

#include "base/text.h"
#include "national/date_time_text.h"

namespace quillmark {

std::string SourceListing::Header(std::string title, const SourceFile& file) const {
  if (file.modified) title += " (" + FormatDateTime(*file.modified, country_) + ")";
  return CutTo(std::move(title), kHeaderCapacity);
}

void SourceListing::MainFileStarted(const SourceFile& file) {
  headers_.assign(1, Header("Main file: " + file.found_name, file));
  pages_.current_header = headers_.back();
}

void SourceListing::ListMessage(std::string_view message) {
  if (!list_on_) return;
  lines_.ListLine(0, " ");
  lines_.ListLine(0, message);
  lines_.ListLine(0, " ");
}

void SourceListing::IncludeStarted(const SourceFile& file) {
  // The start lines stand under the header in force; the next page shows the include file.
  ListMessage("Start of include file: " + file.named);
  headers_.push_back(Header("Include file: " + file.named, file));
  pages_.current_header = headers_.back();
}

void SourceListing::IncludeEnded(const SourceFile& file) {
  // The file that goes on heads a page that the end lines open: it holds none of the
  // ended file's lines.
  headers_.pop_back();
  pages_.current_header = headers_.back();
  ListMessage("End of include file: " + file.named);
}

void SourceListing::IncludeMissing(std::string_view name) {
  // Listed also when the source lines are not.
  lines_.ListLine(0, IncludeNotFoundMessage(name));
}

void SourceListing::IncludeRefused(std::string_view name, IncludeRefusal why) {
  lines_.ListLine(0, IncludeRefusedMessage(name, why));
}

}  // namespace quillmark
