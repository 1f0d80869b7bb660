#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/upper_table.h"
#include "platform/file_system.h"
#include "platform/folder_cache.h"
#include "platform/output_identities.h"

namespace quillmark {

/// The file services on a POSIX system: DOS-like names resolved component by component
/// without regard to case, and the DOS device names mapped onto this system.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(const UpperTable& upper) : upper_(upper) {}

  bool FileExists(std::string_view name) override;
  std::optional<DirEntry> FindFirst(std::string_view name) override;
  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override;
  NameKind KindOf(std::string_view name) override;
  OpenedListing CreateListing(std::string_view name) override;
  bool ListingCopiedIntoPlace() const override { return copied_into_place_; }
  ListingTarget ClassifyListing(std::string_view name) override;
  bool SameFile(std::string_view first, std::string_view second) override;
  bool IsPathArgument(std::string_view argument) override;

  /// The path on disk that a DOS-like name designates: each component as written when such
  /// an entry exists (no folder is read then), else the entry that equals it without regard
  /// to case. A last component that matches no entry keeps its spelling; when `for_create`, it
  /// is the spelling that the settings upper-case, in lower case.
  std::string Resolve(std::string_view name, bool for_create = false) const;
  /// True when a run's print job was given up: its spooler was stopped before it printed.
  bool PrintJobCancelled() const { return print_job_cancelled_; }
  /// The folder entries held for lookups without regard to case.
  const FolderCache& Folders() const { return folders_; }

 private:
  /// Resolve, telling also whether the last component is known to match no entry.
  std::string ResolveFound(std::string_view name, bool for_create, bool& missing) const;

  const UpperTable& upper_;
  // Filled as folders are searched without regard to case; emptied when the run's listing
  // appears, so that later lookups see it.
  mutable FolderCache folders_{upper_};
  bool print_job_cancelled_ = false;
  bool copied_into_place_ = false;
  // What the listing is written to, known once it is opened.
  OutputIdentities outputs_;
};

}  // namespace quillmark
