#include "source/files_read.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "source/source_stream.h"

namespace quillmark {
namespace {

/// Each file read as "NAME first-last count".
std::vector<std::string> Describe(const std::vector<FileRead>& files) {
  std::vector<std::string> lines;
  for (const FileRead& entry : files) {
    lines.push_back(entry.file->named + " " + std::to_string(entry.first_line) + "-" +
                    std::to_string(entry.last_line) + " " + std::to_string(entry.line_count));
  }
  return lines;
}

struct FilesRun {
  FilesRun() {
    files.AddFile("A.PAS", "a1\r\na2\r\n");
    files.AddFile("EMPTY.PAS", "");
  }
  /// Reads MAIN.PAS for `steps` steps (all of it when negative).
  std::vector<std::string> Read(std::string main_text, int steps = -1) {
    files.AddFile("MAIN.PAS", std::move(main_text));
    stream = std::make_unique<SourceStream>(SourceStreamContext{files, upper, true}, "MAIN.PAS");
    record = std::make_unique<FilesRead>(*stream);
    stream->AddListener(*record);
    SourceLine line;
    for (int step = 0; steps < 0 || step < steps; ++step) {
      if (stream->Step(line) == SourceStep::kEnd) break;
    }
    return Describe(record->Files());
  }

  MemoryFileSystem files;
  UpperTable upper;
  std::unique_ptr<SourceStream> stream;
  std::unique_ptr<FilesRead> record;
};

TEST(FilesReadTest, EachFileHasItsOwnLinesAndTheRangeTheyLieIn) {
  FilesRun run;
  // Lines 1-2 and 5-8 are the main file's, 3-4 the include file's; an empty include file
  // and a missing one have no lines.
  EXPECT_EQ(run.Read("m1\r\n{$I A}\r\nm3\r\n{$I EMPTY}\r\n{$I NONE}\r\nm6\r\n"),
            (std::vector<std::string>{"MAIN.PAS 1-8 6", "A.PAS 3-4 2", "EMPTY.PAS 0-0 0"}));
}

TEST(FilesReadTest, AFileStillOpenCountsTheLinesReadSoFar) {
  // The steps: the main file's first line, the directive line, the opening of A.PAS, its
  // first line; then the scan stopped.
  FilesRun run;
  EXPECT_EQ(run.Read("m1\r\n{$I A}\r\nm3\r\n", 4),
            (std::vector<std::string>{"MAIN.PAS 1-2 2", "A.PAS 3-3 1"}));
}

}  // namespace
}  // namespace quillmark
