/*
 * Runs the spooler sink against real child processes: small shell scripts named lp or lpr, in a
 * temporary folder that is the whole of PATH during a test. A script copies its standard input to
 * a file or ends early, and the test looks at that file, the failure thrown or the cancelled flag.
 * What was received is read after Close, which waits for the script to end.
 */
#include "platform/spooler.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/program_exit.h"
#include "platform/stream_test_support.h"

namespace quillmark {
namespace {

/// A folder on PATH alone, holding stand-ins for the print spooler.
class SpoolerTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillmark-lp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    if (const char* path = getenv("PATH")) old_path_ = path;
    setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (old_path_) {
      setenv("PATH", old_path_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    std::filesystem::remove_all(dir_);
  }
  void AddSpooler(const std::string& name, const std::string& body) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }
  std::string Received() const {
    std::ifstream in(dir_ + "/received", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
  // Empty when PATH was not set at all, which TearDown must tell apart from a PATH set to an empty
  // string.
  std::optional<std::string> old_path_;
};

TEST_F(SpoolerTest, PrinterGetsEveryByte) {
  AddSpooler("lp", "/bin/cat > " + dir_ + "/received");
  auto sink = MakeSpoolerSink();
  ASSERT_NE(sink, nullptr);
  // The length is given since the data holds a zero byte, where a plain C string would end.
  std::string data("\x1b@\0\x0fpage\r\n\f", 10);
  sink->Write(data.data(), data.size());
  sink->Close();
  EXPECT_EQ(Received(), data);
}

TEST_F(SpoolerTest, LprServesWhereThereIsNoLp) {
  AddSpooler("lpr", "/bin/cat > " + dir_ + "/received");
  auto sink = MakeSpoolerSink();
  ASSERT_NE(sink, nullptr);
  sink->Write("abc", 3);
  sink->Close();
  EXPECT_EQ(Received(), "abc");
}

TEST_F(SpoolerTest, NoSpoolerGivesNoSink) { EXPECT_EQ(MakeSpoolerSink(), nullptr); }

TEST_F(SpoolerTest, FailingSpoolerIsReported) {
  // Reads all its input first, so that the write succeeds and the exit status 3 comes to light in
  // Close.
  AddSpooler("lp", "/bin/cat > /dev/null; exit 3");
  auto sink = MakeSpoolerSink();
  ASSERT_NE(sink, nullptr);
  sink->Write("abc", 3);
  std::optional<IoFailure> failure = FailureOf([&] { sink->Close(); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->message.find("lp"), std::string::npos) << failure->message;
  EXPECT_EQ(failure->code, kExitIoError);
}

TEST_F(SpoolerTest, SpoolerThatStopsReadingIsReported) {
  IgnoringBrokenPipes ignoring;
  // Status 0 leaves the early end of reading as the one thing to report.
  AddSpooler("lp", "exit 0");
  auto sink = MakeSpoolerSink();
  ASSERT_NE(sink, nullptr);
  std::string data(1 << 20, 'x');  // more than a pipe holds
  std::optional<IoFailure> failure = FailureOf([&] { sink->Write(data.data(), data.size()); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->message.find("lp"), std::string::npos) << failure->message;
  EXPECT_EQ(failure->code, kExitIoError);
}

TEST_F(SpoolerTest, AListingDroppedUnclosedPrintsNothing) {
  // The stand-in makes a job only once its input has ended, as a spooler does.
  AddSpooler("lp", "/bin/cat > " + dir_ + "/partial && /bin/mv " + dir_ + "/partial " + dir_ +
                       "/received");
  bool cancelled = false;
  {
    auto sink = MakeSpoolerSink(&cancelled);
    ASSERT_NE(sink, nullptr);
    sink->Write("half a listing", 14);
  }
  // By here the sink's destructor has killed the script's process group, then closed the pipe and
  // waited for the script.
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/received"));

  cancelled = false;
  auto sink = MakeSpoolerSink(&cancelled);
  ASSERT_NE(sink, nullptr);
  sink->Write("whole", 5);
  sink->Close();
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(Received(), "whole");
}

}  // namespace
}  // namespace quillmark
