/*
 * Shares out the stream's running line count among the files it opens. The start or end of an
 * include closes the run of the innermost open file and begins another at the next line, so a
 * file's lines may lie in several runs.
 */
#include "source/files_read.h"

namespace quillmark {

void FilesRead::AddRun(FileRead& entry, int64_t first, int64_t last) {
  if (last < first) return;
  if (entry.line_count == 0) entry.first_line = first;
  entry.last_line = last;
  entry.line_count += last - first + 1;
}

void FilesRead::Open(const SourceFile& file) {
  open_.push_back(files_.size());
  files_.push_back(FileRead{&file});
  run_start_ = reading_.LinesRead() + 1;
}

void FilesRead::EndRun() {
  if (!open_.empty()) AddRun(files_[open_.back()], run_start_, reading_.LinesRead());
  run_start_ = reading_.LinesRead() + 1;
}

void FilesRead::MainFileStarted(const SourceFile& file) { Open(file); }

void FilesRead::IncludeStarted(const SourceFile& file) {
  // The directive's line was the last of the file that holds it, for now.
  EndRun();
  Open(file);
}

void FilesRead::IncludeEnded(const SourceFile&) {
  EndRun();
  open_.pop_back();
}

void FilesRead::InputEnded() {
  EndRun();
  open_.clear();
}

std::vector<FileRead> FilesRead::Files() const {
  std::vector<FileRead> files = files_;
  // The unfinished run goes into the copy alone, so a later EndRun does not count it twice.
  if (!open_.empty()) AddRun(files[open_.back()], run_start_, reading_.LinesRead());
  return files;
}

}  // namespace quillmark
