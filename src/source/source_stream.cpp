#include "source/source_stream.h"

#include <optional>
#include <utility>

#include "base/path_names.h"
#include "platform/program_exit.h"

namespace quillmark {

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
  if (phase_ != Phase::kReading) {
    if (phase_ == Phase::kEnded) return SourceStep::kEnd;
    phase_ = Phase::kReading;
    Describe(files_.front());
    for (SourceListener* listener : listeners_) listener->MainFileStarted(files_.front());
  }
  // The line given last is done with: a directive on it opens its file first.
  std::string_view last = std::exchange(last_line_, {});
  bool holds_dollar = std::exchange(last_line_holds_dollar_, false);
  if (follow_directives_ && holds_dollar && IsIncludeDirective(last) && OpenInclude(last)) {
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
  open_.pop_back();
  ReadFromTop();
}

}  // namespace quillmark
