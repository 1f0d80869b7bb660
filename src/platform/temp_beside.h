#pragma once

#include <optional>
#include <string>

namespace quillmark {

/// A new file beside a listing, which the listing is written to before it takes the
/// listing's place: ".quillmark-N.tmp", N the first free of kTempBesideSlots, open for
/// reading and writing and locked (flock) as long as a descriptor of it is open, so that
/// other runs know it is in use. `error` is the system's reason when none can be made.
struct TempBeside {
  int fd;
  std::string name;
};
inline constexpr int kTempBesideSlots = 32;

/// Makes it in the folder open as `folder_fd` (O_PATH will do), and first removes the files
/// of that pattern that runs killed on the way left there: a regular file of this user
/// whose lock no process holds, and that holds some of a listing or is older than a moment
/// (one just made is locked the moment after). Nothing else is ever removed. Reads no folder.
std::optional<TempBeside> MakeTempBeside(int folder_fd, int& error);

}  // namespace quillmark
