#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/upper_table.h"
#include "platform/file_system.h"

namespace quillmark {

/// The file services on a POSIX system: DOS-like names resolved component by component
/// without regard to case, and the DOS device names mapped onto this system.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(const UpperTable& upper) : upper_(upper) {}

  bool FileExists(std::string_view name) override;
  std::optional<DirEntry> FindFirst(std::string_view name) override;
  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override;
  std::unique_ptr<ByteSink> CreateListing(std::string_view name) override;
  ListingTarget ClassifyListing(std::string_view name) override;
  bool SameFile(std::string_view first, std::string_view second) override;
  bool IsPathArgument(std::string_view argument) override;

  /// The path on disk that a DOS-like name designates. A last component that matches no
  /// entry keeps its spelling, in lower case when `for_create` and it has no lower-case letter.
  std::string Resolve(std::string_view name, bool for_create = false) const;

 private:
  /// The entries of one directory, read once: a run that names many include files looks
  /// each name up here instead of searching the directory again.
  struct DirectoryEntries {
    std::unordered_set<std::string> exact;
    /// Upper-cased name to the entry that matches it, the first in byte order.
    std::unordered_map<std::string, std::string> by_upper;
  };
  /// Whether the last component of a resolved name is an entry of its directory.
  enum class Presence { kPresent, kMissing, kUnknown };

  std::string ResolveFound(std::string_view name, bool for_create, Presence& last) const;
  /// The entries of `directory` ("" for the working directory); nullptr when unreadable.
  const DirectoryEntries* EntriesOf(const std::string& directory) const;

  const UpperTable& upper_;
  // Filled as directories are searched; emptied when the run creates a file.
  mutable std::unordered_map<std::string, std::unique_ptr<DirectoryEntries>> directories_;
};

}  // namespace quillmark
