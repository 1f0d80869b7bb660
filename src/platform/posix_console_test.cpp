/*
 * Runs the console against real descriptors to show when held text goes out and to which stream.
 * The fixture puts a temporary file behind descriptors 1 and 2 and restores the old ones
 * afterwards; the tests read those files back by name, so they see what has been written and not
 * what the console still holds.
 */
#include "platform/posix_console.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/program_exit.h"

namespace quillmark {
namespace {

/// Points standard output and standard error at temporary files while a test runs.
class PosixConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    // Text that stdio still holds goes out first, or it would land in the test's files.
    fflush(stdout);
    fflush(stderr);
    for (int fd : {1, 2}) {
      char pattern[] = "/tmp/quillmark-console-XXXXXX";
      int file = mkstemp(pattern);
      ASSERT_GE(file, 0);
      names_[fd] = pattern;
      saved_[fd] = dup(fd);
      dup2(file, fd);
      close(file);
    }
  }
  void TearDown() override {
    for (int fd : {1, 2}) {
      dup2(saved_[fd], fd);
      close(saved_[fd]);
      unlink(names_[fd].c_str());
    }
  }
  // Opening by name gives a separate file offset, so a read midway does not move the place where
  // the console writes next.
  std::string Captured(int fd) const {
    std::string text;
    FILE* file = fopen(names_[fd].c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[256];
    while (size_t got = fread(buffer, 1, sizeof buffer, file)) text.append(buffer, got);
    fclose(file);
    return text;
  }

  std::string names_[3];
  int saved_[3] = {-1, -1, -1};
};

TEST_F(PosixConsoleTest, EachStreamGetsItsTextByTheFlush) {
  PosixConsole console(false);
  console.Write("Quillmark");
  console.WriteLine(", Version 1.1");
  console.Write(".");
  console.Error("Input File Error");
  console.Write(".");
  console.Flush();
  EXPECT_EQ(Captured(1), "Quillmark, Version 1.1\n..");
  EXPECT_EQ(Captured(2), "Input File Error\n");
}

TEST_F(PosixConsoleTest, ErrorLinesWaitLikeOrdinaryTextAndKeepTheirPlace) {
  // Both streams on one file show the order in which the text was given.
  dup2(1, 2);
  // After the dup2 both descriptors share one offset, so their writes follow each other instead of
  // overwriting.
  PosixConsole console(false);
  console.Write("first ");
  console.Error("one");
  console.Error("two");
  EXPECT_EQ(Captured(1), "first ");  // the errors wait for a switch of stream or a flush
  console.Write("then ");
  console.Error("three");
  console.Flush();
  EXPECT_EQ(Captured(1), "first one\ntwo\nthen three\n");
}

TEST_F(PosixConsoleTest, ErrorsShowControlCharactersAndKeepTheirLines) {
  {
    PosixConsole console(false);
    console.Error("ERROR -- Include file not found: \x1b[2J\x1b]0;PWNED\x07.PAS");
    console.Error("first line\nsecond line");
  }
  EXPECT_EQ(Captured(2),
            "ERROR -- Include file not found: ^[[2J^[]0;PWNED^G.PAS\nfirst line\nsecond line\n");
}

TEST_F(PosixConsoleTest, OrdinaryTextCanMoveToStandardError) {
  {
    PosixConsole console(false);
    console.WriteLine("banner");
    // "banner" is still held at this point, so it moves too and standard output stays empty.
    console.MoveOrdinaryToErrorStream();
    console.WriteLine("statistics");
    console.Error("message");
    console.Write("last");
  }  // the rest is written at the end
  EXPECT_EQ(Captured(1), "");
  EXPECT_EQ(Captured(2), "banner\nstatistics\nmessage\nlast");
}

TEST_F(PosixConsoleTest, ClosedStandardOutputIsAFailure) {
  // Descriptor 1 is a writable file here, so the failure comes from the constructor's argument.
  PosixConsole console(true);
  console.Write("banner\n");
  std::optional<IoFailure> failure;
  try {
    console.Flush();
  } catch (const IoFailure& caught) {
    failure = caught;
  }
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->message.find("standard output"), std::string::npos) << failure->message;
  EXPECT_NE(failure->code, 0);
}

}  // namespace
}  // namespace quillmark
