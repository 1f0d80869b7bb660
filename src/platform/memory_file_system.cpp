/*
 * Models a file system in maps and sets whose keys come from Key, so spellings that differ in case
 * or separator reach one entry. Files added are read back through a StringSource; a listing goes
 * through a ListingSink into a string shared with written_, where it can be inspected. Names
 * opened as file listings also enter outputs_, which OpenRead checks so that a listing is refused
 * as input.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/device_names.h"
#include "platform/program_exit.h"

namespace quillmark {
namespace {

class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string content) : content_(std::move(content)) {}
  size_t Read(char* buffer, size_t size) override {
    // Bounded by what is left: with 5 bytes left and room for 8, 5 are copied, and the next call
    // returns 0.
    size_t count = std::min(size, content_.size() - at_);
    std::memcpy(buffer, content_.data() + at_, count);
    at_ += count;
    return count;
  }
  std::optional<uint64_t> Size() const override { return content_.size(); }

 private:
  std::string content_;
  size_t at_ = 0;
};

/// A listing kept in memory that tells when it is closed.
class ListingSink final : public ByteSink {
 public:
  // `closed` may be null; otherwise it points into the file system, which must outlive the sink.
  // The text is shared and survives either.
  ListingSink(std::shared_ptr<std::string> target, bool* closed)
      : target_(std::move(target)), closed_(closed) {}
  void Write(const char* data, size_t size) override { target_->append(data, size); }
  void Close() override {
    if (closed_) *closed_ = true;
  }

 private:
  std::shared_ptr<std::string> target_;
  bool* closed_;
};

}  // namespace

std::string MemoryFileSystem::Key(std::string_view name) const {
  std::string key = upper_.UpperStr(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

void MemoryFileSystem::AddFile(std::string_view name, std::string content,
                               DateTimeRecord modified) {
  std::string key = Key(name);
  std::string normalized(name);
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  // "Src\Main.pas" is stored as "Main.pas", in the caller's case, and adds the directory "Src".
  size_t slash = normalized.rfind('/');
  std::string stored = slash == std::string::npos ? normalized : normalized.substr(slash + 1);
  if (slash != std::string::npos) AddDirectory(normalized.substr(0, slash));
  files_[key] = File{stored, std::move(content), modified};
}

// Enters each parent as well: "a/b/c" also adds "a/b" and "a". A leading separator leaves an empty
// key, which ends the loop.
void MemoryFileSystem::AddDirectory(std::string_view name) {
  std::string key = Key(name);
  while (!key.empty()) {
    directories_.insert(key);
    size_t slash = key.rfind('/');
    if (slash == std::string::npos) break;
    key.resize(slash);
  }
}

// The pointer should not be kept across CreateListing, which replaces the string held for that
// name.
const std::string* MemoryFileSystem::Written(std::string_view name) const {
  auto found = written_.find(Key(name));
  return found == written_.end() ? nullptr : found->second.get();
}

bool MemoryFileSystem::FileExists(std::string_view name) {
  if (ClassifyListing(name) == ListingTarget::kNull) return true;
  return files_.count(Key(name)) != 0 || outputs_.count(Key(name)) != 0;
}

std::optional<DirEntry> MemoryFileSystem::FindFirst(std::string_view name) {
  auto found = files_.find(Key(name));
  if (found == files_.end()) return std::nullopt;
  return DirEntry{found->second.stored_name, found->second.modified};
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenRead(std::string_view name) {
  if (ClassifyListing(name) == ListingTarget::kNull) return std::make_unique<StringSource>("");
  // Checked before files_, so a name that was added as a file is refused too once a listing goes
  // to it.
  if (outputs_.count(Key(name)) != 0) throw InputIsOutput{std::string(name)};
  auto found = files_.find(Key(name));
  if (found == files_.end()) {
    throw IoFailure{"Cannot open " + std::string(name) + ": No such file or directory",
                    kExitIoError};
  }
  return std::make_unique<StringSource>(found->second.content);
}

NameKind MemoryFileSystem::KindOf(std::string_view name) {
  if (FileExists(name)) return NameKind::kFile;
  if (directories_.count(Key(name)) != 0) return NameKind::kFolder;
  auto found = unreadable_.find(Key(name));
  return found == unreadable_.end() ? NameKind::kNothing : found->second;
}

OpenedListing MemoryFileSystem::CreateListing(std::string_view name) {
  // A refusal comes before any state changes: no output is recorded and an earlier listing stays.
  if (!refusal_.empty()) return OpenedListing{nullptr, refusal_};
  ListingTarget target_kind = ClassifyListing(name);
  std::string key = target_kind == ListingTarget::kStandardOutput ? "CON" : Key(name);
  if (target_kind == ListingTarget::kFile) outputs_.insert(key);
  // Standard output redirected to a file makes that file an output as well, while the text is
  // still kept under "CON".
  if (target_kind == ListingTarget::kStandardOutput && !standard_output_file_.empty()) {
    outputs_.insert(standard_output_file_);
  }
  auto target = std::make_shared<std::string>();
  written_[key] = target;
  return OpenedListing{
      std::make_unique<ListingSink>(target, copy_into_place_ ? &copied_into_place_ : nullptr), ""};
}

ListingTarget MemoryFileSystem::ClassifyListing(std::string_view name) {
  return DeviceTarget(name, upper_);
}

bool MemoryFileSystem::SameFile(std::string_view first, std::string_view second) {
  return files_.count(Key(first)) != 0 && Key(first) == Key(second);
}

bool MemoryFileSystem::IsPathArgument(std::string_view argument) {
  std::string key = Key(argument);
  if (files_.count(key) != 0 || directories_.count(key) != 0) return true;
  size_t slash = key.rfind('/');
  // A name not yet there still counts when its directory is known: with "src" added, "src/new.pas"
  // is a path, but "/new.pas" is not.
  return slash != std::string::npos && slash != 0 && directories_.count(key.substr(0, slash)) != 0;
}

}  // namespace quillmark
