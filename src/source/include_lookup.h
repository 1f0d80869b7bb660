#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/upper_table.h"
#include "platform/file_system.h"

namespace quillmark {

/// Where include files are looked for beyond the folder of the file that names them and the
/// current folder, and which names a directive's name is tried as.
struct IncludeSearch {
  std::vector<std::string> folders;  ///< given with -I DIR or --include-dir=DIR, in order
  /// Free Pascal's way (dialect 5): a name without an extension is tried as written, then
  /// with ".inc", ".pp" and ".pas". Otherwise a name without "." gets ".PAS".
  bool free_pascal_names = false;
};

/// Finds the file that an include directive names.
class IncludeLookup {
 public:
  IncludeLookup(FileSystem& files, const UpperTable& upper, IncludeSearch search)
      : files_(files), upper_(upper), search_(std::move(search)) {}

  /// A file found: the name the directive gave as it was found (upper-cased, an extension
  /// added where one was tried) and the path it was found by.
  struct Found {
    std::string name;
    std::string path;
  };

  /// The name a directive gives, as the listing and the console show it: upper-cased, and
  /// without "." given ".PAS" unless names are tried Free Pascal's way.
  std::string ShownName(std::string_view written) const;
  /// Looks for the file that a directive in the file at `holder` names: in the folder of
  /// that file, then in the current folder, then in each folder of the search; each name
  /// that is tried in all of them before the next. Letter case is resolved by the file
  /// services. Nothing when no such file exists.
  std::optional<Found> Find(std::string_view written, std::string_view holder) const;
  /// Why Find found nothing: what has the first name tried that something has (a folder, a
  /// FIFO, a file that may not be read), else NameKind::kNothing.
  NameKind WhyNotFound(std::string_view written, std::string_view holder) const;

 private:
  /// The paths tried for a directive's name, in order, each with the name it was tried as.
  std::vector<Found> Candidates(std::string_view written, std::string_view holder) const;

  FileSystem& files_;
  const UpperTable& upper_;
  IncludeSearch search_;
};

}  // namespace quillmark
