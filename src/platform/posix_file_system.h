#pragma once

#include <string>
#include <string_view>

#include "national/upper_table.h"
#include "platform/file_system.h"

namespace quillmark {

/// The file services on a POSIX system: DOS-like names resolved component by component
/// without regard to case, and the DOS device names mapped onto this system.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(const UpperTable& upper) : upper_(upper) {}

  std::optional<DirEntry> FindFirst(std::string_view name) override;
  std::unique_ptr<ByteSource> OpenRead(std::string_view name) override;
  std::unique_ptr<ByteSink> CreateListing(std::string_view name) override;
  ListingTarget ClassifyListing(std::string_view name) override;
  bool SameFile(std::string_view first, std::string_view second) override;
  bool IsPathArgument(std::string_view argument) override;

  /// The path on disk that a DOS-like name designates. A last component that matches no
  /// entry keeps its spelling, in lower case when `for_create` and it has no lower-case letter.
  std::string Resolve(std::string_view name, bool for_create = false) const;

 protected:
  bool CanOpen(std::string_view name, bool for_writing) override;

 private:
  const UpperTable& upper_;
};

}  // namespace quillmark
