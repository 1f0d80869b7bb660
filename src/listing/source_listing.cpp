#include "listing/source_listing.h"

#include "base/text.h"
#include "national/date_time_text.h"

namespace quillmark {

template <class Form>
std::string BasicSourceListing<Form>::Header(std::string title, const SourceFile& file) const {
  if (file.modified) title += " (" + FormatDateTime(*file.modified, country_) + ")";
  return CutTo(std::move(title), kHeaderCapacity);
}

template <class Form>
void BasicSourceListing<Form>::MainFileStarted(const SourceFile& file) {
  headers_.assign(1, Header("Main file: " + file.found_name, file));
  pages_.current_header = headers_.back();
}

template <class Form>
void BasicSourceListing<Form>::ListMessage(std::string_view text, std::string_view name,
                                           size_t index) {
  if (!list_on_) return;
  std::string message = std::string(text) + std::string(name);
  const TextMark link[] = {{static_cast<uint32_t>(text.size()),
                            static_cast<uint32_t>(message.size()), MarkStyle::kFileLink,
                            static_cast<uint32_t>(index)}};
  lines_.ListLine(0, " ");
  lines_.ListLine(0, message, LineMarks{link, {}});
  lines_.ListLine(0, " ");
}

template <class Form>
void BasicSourceListing<Form>::IncludeStarted(const SourceFile& file) {
  // The start lines stand under the header in force; the next page shows the include file.
  ListMessage("Start of include file: ", file.named, file.number);
  headers_.push_back(Header("Include file: " + file.named, file));
  pages_.current_header = headers_.back();
}

template <class Form>
void BasicSourceListing<Form>::IncludeEnded(const SourceFile& file) {
  // The file that goes on heads a page that the end lines open: it holds none of the
  // ended file's lines.
  headers_.pop_back();
  pages_.current_header = headers_.back();
  ListMessage("End of include file: ", file.named, file.number);
}

template <class Form>
void BasicSourceListing<Form>::IncludeMissing(std::string_view name) {
  // Listed also when the source lines are not.
  lines_.ListLine(0, IncludeNotFoundMessage(name));
}

template <class Form>
void BasicSourceListing<Form>::IncludeRefused(std::string_view name, IncludeRefusal why) {
  std::string message = IncludeRefusedMessage(name, why);
  std::string_view lines = message;
  for (size_t end = lines.find('\n'); end != std::string_view::npos; end = lines.find('\n')) {
    lines_.ListLine(0, lines.substr(0, end));
    lines.remove_prefix(end + 1);
  }
  lines_.ListLine(0, lines);
}

template class BasicSourceListing<PrintForm>;
template class BasicSourceListing<HtmlForm>;
template class BasicSourceListing<HtmlLayoutForm>;

}  // namespace quillmark
