#include "source/source_stream.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/path_names.h"
#include "platform/program_exit.h"

namespace quillmark {
namespace {

// The bytes a line skipped whole gives the tokenizer: none, and the padding after them.
constexpr char kNothing[TextReader::kLinePadding] = {};

}  // namespace

SourceStream::SourceStream(SourceStreamContext context, std::string main_name,
                           std::string main_written)
    : context_(std::move(context)), lookup_(context_.files, context_.upper, context_.search) {
  if (main_written.empty()) main_written = main_name;
  std::unique_ptr<ByteSource> source = context_.files.OpenRead(main_written);
  const std::optional<uint64_t> size = source->Size();
  auto reader = std::make_unique<TextReader>(std::move(source), '$');
  SourceFile& main = files_.emplace_back();
  main.size = size;
  main.named = std::move(main_name);
  main.path = std::move(main_written);
  main.first_line = 1;
  open_.push_back(OpenFile{&main, std::move(reader)});
  ReadFromTop();
  if (context_.conditions != nullptr) {
    reading_ =
        std::make_unique<ConditionalReading>(context_.upper, context_.rules, *context_.conditions);
  }
}

size_t SourceStream::ReadLinesEvaluated(std::string& text, std::vector<size_t>& ends, size_t goal,
                                        size_t most) {
  size_t total = 0;
  // Block after block of the reader, while the code stays live (or live perhaps) as it is and
  // no directive is to be followed: a line with "$" that is plainly so goes on with the lines
  // after it.
  batch_life_ = reading_->State().Now();
  if (batch_life_ == Life::kInactive) return 0;
  while (total < most && reading_->State().Now() == batch_life_ && reading_->Settled() &&
         include_text_.empty()) {
    const size_t first = ends.size();
    const size_t count = reader_->ReadLines(text, ends, goal, most - total);
    if (count == 0) break;
    // Each line but the last is followed in `text` by the next, and by room, as the reading's
    // steps of sixteen bytes want; the last is read where the reader holds it, in its block.
    if (text.capacity() - text.size() < TextReader::kLinePadding) {
      text.reserve(text.size() + TextReader::kLinePadding);
    }
    for (size_t k = first; k + 1 < first + count; ++k) {
      const size_t begin = k == 0 ? 0 : ends[k - 1];
      reading_->Skim(std::string_view(text.data() + begin, ends[k] - begin));
    }
    const std::string_view last = reader_->LastLine();
    lines_read_ += static_cast<int64_t>(count);
    total += count;
    if (!reader_->LineHoldsWatched()) {
      reading_->Skim(last);
      if (text.size() >= goal) break;
      continue;
    }
    SourceLine line;
    line.text = last;
    line.scan = last;
    line.file = file_;
    Evaluate(line);
    if (line.life == batch_life_ && line.unsure == (batch_life_ == Life::kUnsure) &&
        line.scan.data() == last.data()) {
      if (text.size() >= goal) break;
      continue;
    }
    // Taken back: its life and its bytes for the tokenizer go with it.
    ends.pop_back();
    text.resize(ends.empty() ? 0 : ends.back());
    --lines_read_;
    --total;
    phase_ = Phase::kPending;
    pending_line_ = line;
    break;
  }
  last_line_holds_dollar_ = !include_text_.empty();
  return total;
}

void SourceStream::Evaluate(SourceLine& line) {
  const std::string_view text = line.text;
  reading_->ReadLine(text, conditions_);
  line.life = conditions_.life;
  line.unsure = conditions_.unsure;
  if (line.life == Life::kInactive) {
    // A line skipped whole holds nothing for the tokenizer.
    line.scan = std::string_view(kNothing, 0);
  } else if (!conditions_.inactive.empty()) {
    // The tokenizer reads blanks where the compiler skips.
    blanked_.assign(text);
    for (const ByteRange& range : conditions_.inactive) {
      std::fill(blanked_.begin() + range.begin, blanked_.begin() + range.end, ' ');
    }
    blanked_.append(TextReader::kLinePadding, '\0');
    line.scan = std::string_view(blanked_.data(), text.size());
  }
  include_text_.clear();
  for (const std::string& directive : conditions_.i_directives) {
    if (IncludeDirectiveName(directive)) {
      include_text_ = directive;
      break;
    }
  }
}

void SourceStream::ReadFromTop() {
  reader_ = open_.back().reader.get();
  file_ = open_.back().file;
  follow_directives_ = context_.include_on;
}

void SourceStream::Describe(SourceFile& file) {
  if (std::optional<DirEntry> entry = context_.files.FindFirst(file.path)) {
    file.found_name = entry->name;
    file.modified = entry->modified;
  } else {
    file.found_name = std::string(FileNamePart(file.named));
  }
}

SourceStep SourceStream::FullStep(SourceLine& line) {
  if (phase_ == Phase::kPending) {
    // Its text still lies in the reader's block, which nothing has read into since.
    phase_ = Phase::kReading;
    line = pending_line_;
    line.number = ++lines_read_;
    for (SourceListener* listener : line_listeners_) listener->LineRead(line);
    return SourceStep::kLine;
  }
  if (phase_ != Phase::kReading) {
    if (phase_ == Phase::kEnded) return SourceStep::kEnd;
    phase_ = Phase::kReading;
    Describe(files_.front());
    for (SourceListener* listener : listeners_) listener->MainFileStarted(files_.front());
  }
  // The line given last is done with: a directive on it opens its file first.
  std::string_view last = std::exchange(last_line_, {});
  bool holds_dollar = std::exchange(last_line_holds_dollar_, false);
  if (reading_) {
    const std::string directive = std::exchange(include_text_, {});
    if (follow_directives_ && !directive.empty() && OpenInclude(directive)) {
      return SourceStep::kFileSwitch;
    }
  } else if (follow_directives_ && holds_dollar && IsIncludeDirective(last) && OpenInclude(last)) {
    return SourceStep::kFileSwitch;
  }
  if (!reader_->AtEnd()) {
    ReadLineInto(line);
    return SourceStep::kLine;
  }
  if (open_.size() > 1) {
    EndInclude();
    return SourceStep::kFileSwitch;
  }
  phase_ = Phase::kEnded;
  for (SourceListener* listener : listeners_) listener->InputEnded();
  return SourceStep::kEnd;
}

bool SourceStream::OpenInclude(std::string_view line) {
  std::string_view written = *IncludeDirectiveName(line);
  std::string star_name;
  if (written.starts_with("*.")) {
    // Free Pascal's "{$I *.inc}": the holder's own name with that extension. The older
    // dialects read no such directive.
    if (!context_.search.free_pascal_names) return false;
    star_name = std::string(WithoutExtension(FileNamePart(file_->path)));
    star_name += written.substr(1);
    written = star_name;
  }
  auto refuse = [this](std::string_view name, IncludeRefusal why) {
    for (SourceListener* listener : listeners_) listener->IncludeRefused(name, why);
    return false;
  };
  // A name longer than a name holds is refused: cut, it would name some other file. It is
  // shown as written, upper-cased.
  if (written.size() > kIncludeNameCapacity) {
    return refuse(context_.upper.UpperStr(written), IncludeRefusal::kNameTooLong);
  }
  if (open_.size() > kMaxIncludeDepth) {
    return refuse(lookup_.ShownName(written), IncludeRefusal::kTooDeep);
  }
  // Looked up by its name as written; the upper-cased form is what is shown.
  std::optional<IncludeLookup::Found> found = lookup_.Find(written, file_->path);
  if (!found) {
    std::string name = lookup_.ShownName(written);
    switch (lookup_.WhyNotFound(written, file_->path)) {
      case NameKind::kFolder:
        return refuse(name, IncludeRefusal::kFolder);
      case NameKind::kNotAFile:
        return refuse(name, IncludeRefusal::kNotAFile);
      case NameKind::kDenied:
        return refuse(name, IncludeRefusal::kDenied);
      case NameKind::kNothing:
      case NameKind::kFile:
        break;
    }
    for (SourceListener* listener : listeners_) listener->IncludeMissing(name);
    return false;
  }
  // A file that includes itself, or one that includes it, would be read for ever.
  for (const OpenFile& open : open_) {
    if (context_.files.SameFile(found->path, open.file->path)) {
      return refuse(found->name, IncludeRefusal::kAlreadyOpen);
    }
  }
  std::unique_ptr<ByteSource> source;
  try {
    source = context_.files.OpenRead(found->path);
  } catch (const InputIsOutput&) {
    // Read, the listing would feed itself without end.
    for (SourceListener* listener : listeners_) listener->IncludeIsOutput(found->name);
    throw ProgramExit{kExitFault};
  }
  const std::optional<uint64_t> size = source->Size();
  auto reader = std::make_unique<TextReader>(std::move(source), '$');
  SourceFile& file = files_.emplace_back();
  file.size = size;
  file.named = std::move(found->name);
  file.path = std::move(found->path);
  file.first_line = lines_read_ + 1;
  file.depth = static_cast<int>(open_.size());
  file.number = files_.size() - 1;
  Describe(file);
  open_.push_back(OpenFile{&file, std::move(reader)});
  ReadFromTop();
  for (SourceListener* listener : listeners_) listener->IncludeStarted(file);
  return true;
}

void SourceStream::EndInclude() {
  const SourceFile& file = *open_.back().file;
  for (SourceListener* listener : listeners_) listener->IncludeEnded(file);
  // This destroys the reader that reader_ still points to; the file's description stays in files_.
  open_.pop_back();
  ReadFromTop();
}

}  // namespace quillmark
