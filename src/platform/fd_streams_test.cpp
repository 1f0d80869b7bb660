/*
 * Checks the descriptor streams against real system objects: a full device, a directory, pipes and
 * a temporary file. Failures are caught as IoFailure values, whose message and exit code are then
 * compared.
 */
#include "platform/fd_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/program_exit.h"
#include "platform/stream_test_support.h"

namespace quillmark {
namespace {

TEST(FdStreamsTest, WriteFailureNamesTheFile) {
  // Writes to this device fail with ENOSPC, which gives a disk-full error without filling a disk.
  int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  auto sink = MakeFdSink(fd, "/dev/full", true);
  std::optional<IoFailure> failure = FailureOf([&] { sink->Write("listing", 7); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, "Cannot write /dev/full: " + std::string(strerror(ENOSPC)));
  EXPECT_EQ(failure->code, kExitIoError);
}

TEST(FdStreamsTest, ReadFailureNamesTheFile) {
  int fd = open("/", O_RDONLY | O_CLOEXEC);  // reading a directory fails
  ASSERT_GE(fd, 0);
  auto source = MakeFdSource(fd, "the root");
  char buffer[16];
  std::optional<IoFailure> failure = FailureOf([&] { source->Read(buffer, sizeof buffer); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, "Cannot read the root: " + std::string(strerror(EISDIR)));
  EXPECT_NE(failure->code, 0);
}

TEST(FdStreamsTest, ClosedPipeEndsQuietlyButNotAsSuccess) {
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process; it has
  // to be ignored for the write to return EPIPE instead.
  IgnoringBrokenPipes ignoring;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  auto sink = MakeFdSink(fds[1], "standard output", true);
  std::optional<IoFailure> failure = FailureOf([&] { sink->Write("x", 1); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, "");
  EXPECT_EQ(failure->code, kExitBrokenPipe);
}

TEST(FdStreamsTest, ADiskFileTellsItsSizeAndAPipeDoesNot) {
  char path[] = "/tmp/quillmark-size-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The open descriptor keeps the unlinked file alive, so nothing is left behind even when a later
  // check fails.
  unlink(path);
  ASSERT_EQ(write(fd, "program p;\n", 11), 11);
  // The size is the whole file's, though the write left the position at byte 11. The temporary
  // source closes the descriptor at the end of the statement.
  EXPECT_EQ(MakeFdSource(fd, "a file")->Size(), std::optional<uint64_t>(11));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  EXPECT_EQ(MakeFdSource(fds[0], "a pipe")->Size(), std::nullopt);
  EXPECT_EQ(MakeEmptySource()->Size(), std::nullopt);
}

TEST(FdStreamsTest, NulDeviceStreams) {
  char buffer[4];
  EXPECT_EQ(MakeEmptySource()->Read(buffer, sizeof buffer), 0u);
  auto sink = MakeNullSink();
  sink->Write("anything", 8);
  sink->Close();
}

}  // namespace
}  // namespace quillmark
