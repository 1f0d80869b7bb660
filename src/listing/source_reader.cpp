#include "listing/source_reader.h"

#include "listing/include_directive.h"
#include "national/date_time_text.h"

namespace quillmark {

namespace {
constexpr int64_t kDotsPerLine = 50;
constexpr std::string_view kDotLine = "..................................................\n";
static_assert(kDotLine.size() == kDotsPerLine + 1);
}  // namespace

SourceReader::SourceReader(SourceReaderContext context, std::unique_ptr<TextReader> main_file)
    : context_(context), upper_map_(context.upper.Map()), main_file_(std::move(main_file)) {}

SourceReader::~SourceReader() {
  try {
    FlushProgress();
  } catch (...) {
    // The console failed while a failure ends the run: that failure is the one reported.
  }
}

void SourceReader::FlushProgress() {
  if (dots_held_ == 0) return;
  context_.console.Write(kDotLine.substr(0, static_cast<size_t>(dots_held_)));
  dots_held_ = 0;
}

void SourceReader::NextLine() {
  if (include_file_) {
    if (!include_file_->AtEnd()) {
      TakeLine(*include_file_);
    } else {
      EndInclude();
    }
    return;
  }
  if (context_.include_on && IsIncludeDirective(line_)) OpenInclude();
  if (include_file_) {
    // The include file's first line is taken at the next call.
    current_char_ = ' ';
    return;
  }
  if (!main_file_->AtEnd()) {
    TakeLine(*main_file_);
  } else {
    line_ = {};
    line_pos_ = 0;
    current_char_ = kEndOfInput;
    FlushProgress();
  }
}

void SourceReader::TakeLine(TextReader& file) {
  file.ReadLine(line_);
  ++lines_read_;
  if (context_.list_on) {
    context_.lines.ListLine(lines_read_, line_);
  } else {
    // A dot a line, held until the line of dots is full: millions of lines may be read.
    ++dots_held_;
    if (lines_read_ % kDotsPerLine == 0) {
      context_.console.Write(kDotLine.substr(static_cast<size_t>(kDotsPerLine - dots_held_)));
      dots_held_ = 0;
    }
  }
  line_pos_ = 0;
  current_char_ = ' ';
}

void SourceReader::OpenInclude() {
  include_name_ = context_.upper.UpperStr(IncludeFileName(line_));
  // The directive line is used up either way, so no later call tests it again.
  line_ = {};
  line_pos_ = 0;
  if (!context_.files.FileExists(include_name_)) {
    std::string message = "ERROR -- Include file not found: " + include_name_;
    context_.lines.ListLine(0, message);
    FlushProgress();
    context_.console.Error(message);
    return;
  }
  include_file_ = std::make_unique<TextReader>(context_.files.OpenRead(include_name_));
  if (context_.list_on) {
    context_.lines.ListLine(0, " ");
    context_.lines.ListLine(0, "Start of include file: " + include_name_);
    context_.lines.ListLine(0, " ");
  }
  std::string header = "Include file: " + include_name_;
  if (std::optional<DirEntry> entry = context_.files.FindFirst(include_name_)) {
    header += " (" + FormatDateTime(entry->modified, context_.country) + ")";
  }
  if (header.size() > kHeaderCapacity) header.resize(kHeaderCapacity);
  context_.pages.current_header = header;
}

void SourceReader::EndInclude() {
  if (context_.list_on) {
    context_.lines.ListLine(0, " ");
    context_.lines.ListLine(0, "End of include file: " + include_name_);
    context_.lines.ListLine(0, " ");
  }
  include_file_.reset();
  // The include file's last line is not tested for a directive: include files do not nest.
  line_ = {};
  line_pos_ = 0;
  current_char_ = ' ';
  context_.pages.current_header = context_.pages.main_header;
}

}  // namespace quillmark
