#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time_record.h"
#include "conditionals/life.h"

namespace quillmark {

/// Include files open at once, inside the main file: a directive beyond them is refused.
inline constexpr size_t kMaxIncludeDepth = 32;

/// A file the source stream reads: the main file or an include file.
struct SourceFile {
  std::string named;       ///< the name as the command line or the directive gave it,
                           ///< upper-cased (for an include file with the extension it was
                           ///< found by): the name shown
  std::string path;        ///< the name it was looked up and opened by: as typed, in the
                           ///< folder it was found in
  std::string found_name;  ///< its last component as the directory search finds it on disk,
                           ///< else as named
  std::optional<DateTimeRecord> modified;  ///< when the directory search found it
  std::optional<uint64_t> size;            ///< its bytes, where the system tells them
  int64_t first_line = 0;                  ///< the number its first line gets (when it has one)
  int depth = 0;      ///< 0 the main file, 1 an include file it names, 2 one that file names, ...
  size_t number = 0;  ///< the files are numbered as they are opened: 0 the main file, 1, ...
};

/// Why an include file is not read, when it is not simply missing.
enum class IncludeRefusal : uint8_t {
  kAlreadyOpen,  ///< it is open already, among the files that lead to the directive
  kTooDeep,      ///< kMaxIncludeDepth include files are open already
  kNameTooLong,  ///< the name is longer than a name holds (kIncludeNameCapacity)
  kFolder,       ///< the name is a folder's
  kNotAFile,     ///< the name is a FIFO's, a socket's or a device's
  kDenied,       ///< the file may not be read
};

/// One line of the source: its number counts the lines of every file read so far.
struct SourceLine {
  int64_t number = 0;
  /// The line's bytes as read, without its end, followed by TextReader::kLinePadding
  /// readable bytes. Valid until the next line is read.
  std::string_view text;
  const SourceFile* file = nullptr;
  /// The bytes the tokenizer reads, padded alike: the line's own, or where conditional code is
  /// evaluated and part of the line is skipped, a copy with the skipped bytes blanked.
  std::string_view scan = text;
  /// Where conditional code is evaluated: whether the compiler reads the line.
  Life life = Life::kActive;
  bool unsure = false;  ///< some of it is live only by a condition that was not evaluated
};

/// What a listener of the source stream is told, in the order it happens. Listeners are told
/// in the order they were added.
class SourceListener {
 public:
  virtual ~SourceListener() = default;
  /// Before the first line: the main file as the directory search describes it.
  virtual void MainFileStarted(const SourceFile&) {}
  /// Asked once, when the listener is added: whether it is told of every line. Millions of
  /// lines may be read; a listener that does nothing with them says so.
  virtual bool ListensToLines() const { return true; }
  virtual void LineRead(const SourceLine&) {}
  /// An include file was opened; its lines follow, then IncludeEnded.
  virtual void IncludeStarted(const SourceFile&) {}
  virtual void IncludeEnded(const SourceFile&) {}
  /// A directive named a file that does not exist (its name upper-cased); reading goes on.
  virtual void IncludeMissing(std::string_view) {}
  /// A directive named a file that is not read, for the reason given; reading goes on.
  virtual void IncludeRefused(std::string_view, IncludeRefusal) {}
  /// A directive named a file that the listing is written to (its name upper-cased); the
  /// run stops.
  virtual void IncludeIsOutput(std::string_view) {}
  /// The main file has ended: no more lines.
  virtual void InputEnded() {}
};

/// How far the reading has come, as its listeners have been told: the number of the last
/// line read.
class LineCounter {
 public:
  virtual ~LineCounter() = default;
  virtual int64_t LinesRead() const = 0;
};

/// The line that reports a missing include file, in the listing and on the console.
inline std::string IncludeNotFoundMessage(std::string_view name) {
  return "ERROR -- Include file not found: " + std::string(name);
}

/// The lines that report an include file not read, in the listing and on the console,
/// "\n" between them: a name that is not that of a file to read is "not found", and the
/// next line says what it is.
inline std::string IncludeRefusedMessage(std::string_view name, IncludeRefusal why) {
  switch (why) {
    case IncludeRefusal::kAlreadyOpen:
      return "ERROR -- Include file already open, not read again: " + std::string(name);
    case IncludeRefusal::kTooDeep:
      return "ERROR -- Include files nested more than " + std::to_string(kMaxIncludeDepth) +
             " deep, not read: " + std::string(name);
    case IncludeRefusal::kNameTooLong:
      return IncludeNotFoundMessage(name) + "\nThe name is longer than 255 characters.";
    case IncludeRefusal::kFolder:
      return IncludeNotFoundMessage(name) + "\nThat is a folder, not a file.";
    case IncludeRefusal::kNotAFile:
      return IncludeNotFoundMessage(name) + "\nThat is a FIFO, a socket or a device, not a file.";
    case IncludeRefusal::kDenied:
      return IncludeNotFoundMessage(name) + "\nThat file may not be read.";
  }
  return IncludeNotFoundMessage(name);
}

/// The line after "Output File Error" when an input is a file that the listing is written
/// to; `which` is "main file" or "include file".
inline std::string InputIsOutputMessage(std::string_view which, std::string_view name) {
  return "The listing would be written into the " + std::string(which) + ": " + std::string(name);
}

}  // namespace quillmark
