#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time_record.h"
#include "platform/byte_stream.h"

namespace quillmark {

/// What the directory search finds: the name as stored and the modification time.
struct DirEntry {
  std::string name;
  DateTimeRecord modified;
};

/// Thrown by OpenRead for a file that the run's listing is being written to: read, the
/// listing would feed itself. `path` is the file's name on disk.
struct InputIsOutput {
  std::string path;
};

/// How a listing destination is reached.
enum class ListingTarget { kFile, kNull, kStandardOutput, kPrinter };

/// A listing destination opened: its sink, or why it cannot be opened.
struct OpenedListing {
  std::unique_ptr<ByteSink> sink;  ///< nullptr when the destination cannot be opened
  std::string refusal;             ///< then why: one line that names the listing as written
};

/// What has a name, as a message tells why it is no file to read.
enum class NameKind : uint8_t {
  kNothing,   ///< nothing has that name
  kFile,      ///< a file that can be read (FileExists)
  kFolder,    ///< a folder
  kNotAFile,  ///< a FIFO, a socket or a device
  kDenied,    ///< a file that may not be read, or in a folder that may not be searched
};

/// The file services a run uses. Names are DOS-like: "\" and "/" both separate
/// directories and letter case does not matter. Tests replace this with memory files.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// True when the name is a regular file or the NUL device that can be opened for reading.
  /// A file without write permission is found like any other. So is, from the moment it is
  /// opened, a file that the listing is written to, even one that is not there yet: OpenRead
  /// refuses it.
  virtual bool FileExists(std::string_view name) = 0;
  /// The first ordinary file of that name, or nothing.
  virtual std::optional<DirEntry> FindFirst(std::string_view name) = 0;
  /// Opens an existing file for reading; a failure throws IoFailure, and a file that the
  /// listing is written to (by device and inode or by resolved path) throws InputIsOutput.
  virtual std::unique_ptr<ByteSource> OpenRead(std::string_view name) = 0;
  /// What has the name: why FileExists does not find it, or whether it is a folder.
  virtual NameKind KindOf(std::string_view name) = 0;
  /// Opens the listing destination, or tells why it cannot be opened. The listing reaches
  /// its destination only when the sink is closed: dropped unclosed, the sink leaves the
  /// destination as it was, and a print job is cancelled. From then on the files written
  /// (standard output too, when it is a file) are no inputs.
  virtual OpenedListing CreateListing(std::string_view name) = 0;
  /// True once the run's listing has been copied into its destination, which could not be
  /// replaced whole.
  virtual bool ListingCopiedIntoPlace() const = 0;
  /// Which kind of destination the name designates.
  virtual ListingTarget ClassifyListing(std::string_view name) = 0;
  /// True when both names designate one existing file.
  virtual bool SameFile(std::string_view first, std::string_view second) = 0;
  /// True when a command-line argument is to be taken whole as a path: it names an existing
  /// file or directory, or the part before its last "/" names an existing directory.
  virtual bool IsPathArgument(std::string_view argument) = 0;
};

}  // namespace quillmark
