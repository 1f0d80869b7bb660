#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "base/upper_table.h"
#include "platform/file_system.h"

namespace quillmark {

/// Files held in memory, for tests: names match without regard to case and with either
/// separator, as on disk. Listings written are kept for inspection.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem() = default;

  /// Adds or replaces a readable file; its directories exist from then on.
  void AddFile(std::string_view name, std::string content, DateTimeRecord modified = {});
  /// Adds a directory (for IsPathArgument).
  void AddDirectory(std::string_view name);
  /// What was written to a listing of that name (or to standard output for CON), if anything.
  const std::string* Written(std::string_view name) const;
  /// Makes CreateListing fail for every name, for that reason.
  void RefuseListings(std::string reason = "Cannot create the listing: Permission denied") {
    refusal_ = std::move(reason);
  }
  /// Makes every listing closed count as copied into its place (see ListingCopiedIntoPlace).
  void CopyListingsIntoPlace() { copy_into_place_ = true; }
  /// Gives the name to something that is no file to read (a FIFO, say).
  void AddUnreadable(std::string_view name, NameKind kind) { unreadable_[Key(name)] = kind; }
  /// Makes standard output that file (as "quillmark m.pas - >> m.pas" does).
  void SetStandardOutputFile(std::string_view name) { standard_output_file_ = Key(name); }

  bool FileExists(std::string_view name) override;
  std::optional<DirEntry> FindFirst(std::string_view name) override;
  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override;
  NameKind KindOf(std::string_view name) override;
  OpenedListing CreateListing(std::string_view name) override;
  bool ListingCopiedIntoPlace() const override { return copied_into_place_; }
  ListingTarget ClassifyListing(std::string_view name) override;
  bool SameFile(std::string_view first, std::string_view second) override;
  bool IsPathArgument(std::string_view argument) override;

 private:
  struct File {
    std::string stored_name;  // last component as stored
    std::string content;
    DateTimeRecord modified;
  };
  std::string Key(std::string_view name) const;

  UpperTable upper_;
  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::map<std::string, std::shared_ptr<std::string>> written_;
  std::string refusal_;  // when listings are refused
  bool copy_into_place_ = false;
  bool copied_into_place_ = false;
  std::map<std::string, NameKind> unreadable_;
  std::string standard_output_file_;
  std::set<std::string> outputs_;  // what listings are written to: no inputs
};

}  // namespace quillmark
