#pragma once

#include <cstdint>
#include <vector>

#include "source/source_listener.h"

namespace quillmark {

/// One file the stream has read, with the listing lines that are its own.
struct FileRead {
  const SourceFile* file;
  int64_t first_line = 0;  ///< its first line's number in the listing; 0 when it has none
  int64_t last_line = 0;   ///< its last line's number
  int64_t line_count = 0;  ///< its own lines: the lines of the files it includes are not its
};

/// Keeps the files that the stream reads, in the order they are opened, with their lines.
/// It is told of no line: at each opening and end it asks the reading how far it has come.
class FilesRead final : public SourceListener {
 public:
  explicit FilesRead(const LineCounter& reading) : reading_(reading) {}

  void MainFileStarted(const SourceFile& file) override;
  bool ListensToLines() const override { return false; }
  void IncludeStarted(const SourceFile& file) override;
  void IncludeEnded(const SourceFile& file) override;
  void InputEnded() override;

  /// The files read so far; a file still open (the scan stopped early) counts its lines up
  /// to the last line read.
  std::vector<FileRead> Files() const;

 private:
  /// The innermost open file's lines from the run that began at segment_start_ up to `last`.
  static void AddRun(FileRead& entry, int64_t first, int64_t last);
  void Open(const SourceFile& file);
  void EndRun();

  const LineCounter& reading_;
  std::vector<FileRead> files_;
  std::vector<size_t> open_;  // the files open, the innermost last
  int64_t run_start_ = 1;     // the first line of the innermost file's current run of lines
};

}  // namespace quillmark
