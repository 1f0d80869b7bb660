#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"
#include "platform/output_identities.h"

namespace quillmark {

/// How a listing file took its place.
enum class ListingPlacement {
  kReplaced,  ///< renamed over the destination, whole
  kCopiedIn,  ///< copied into the destination, once complete: it could not be replaced
};

/// Opens the listing at `path` on disk; `name` is the listing as the user wrote it, for
/// messages. A regular file, new or existing, is written as a new file in the same folder
/// that takes the destination's place only when the sink is closed; a sink dropped unclosed
/// (a failed run) removes it and leaves the destination as it was, and so does a signal that
/// ends the process. The destination keeps its permission bits; a symbolic link is replaced
/// at the file it names. An existing file that cannot be replaced so (its folder may not be
/// written, or refuses the rename, as a shared folder with the sticky bit does for another
/// user's file) is built in a file without a name in `temp_folder` or beside it, and copied
/// into the old one once complete: until then the old listing stays as it was. Devices and
/// FIFOs are written directly. An existing file that may not be written is refused. The
/// files written are added to `outputs`. `on_placed` runs once the listing has taken the
/// destination's place.
OpenedListing OpenListingFile(const std::string& path, const std::string& name,
                              const std::string& temp_folder, OutputIdentities& outputs,
                              std::function<void(ListingPlacement)> on_placed);

}  // namespace quillmark
