/*
 * Runs the stage file, the sink and the two copies against real files in a fresh temporary folder.
 * A Recorder serves as the delivery, to show what a closed sink hands over and that an unclosed
 * one only reports the drop. The copy tests call CopyIntoPlace and CopyWholeFile directly on open
 * descriptors, then read the target back or check the failure's message.
 */
#include "platform/staged_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/program_exit.h"
#include "platform/temp_folder_test_support.h"

namespace quillmark {
namespace {

class StagedListingTest : public TempFolderTest {
 protected:
  // Expects the folder it asked for to be used, so that falling back to /tmp fails the test.
  int Stage() {
    std::string folder;
    int fd = MakeStageFile(dir_, folder);
    EXPECT_EQ(folder, dir_);
    return fd;
  }
};

/// Records what it is handed.
class Recorder final : public StagedDelivery {
 public:
  // Takes pointers to the test's own variables, since the sink owns the Recorder and destroys it
  // before the last results are checked.
  Recorder(std::string* delivered, bool* dropped) : delivered_(delivered), dropped_(dropped) {}
  void Deliver(int complete) override {
    char buffer[64];
    ssize_t got;
    while ((got = read(complete, buffer, sizeof buffer)) > 0) delivered_->append(buffer, got);
  }
  void Dropped() override { *dropped_ = true; }

 private:
  std::string* delivered_;
  bool* dropped_;
};

TEST_F(StagedListingTest, DeliversTheListingOnlyWhenItIsComplete) {
  for (bool closed : {true, false}) {
    std::string delivered;
    bool dropped = false;
    {
      // Without Close, the end of this block destroys the sink, and that is what calls Dropped.
      auto sink =
          MakeStagedSink(Stage(), "the stage", std::make_unique<Recorder>(&delivered, &dropped));
      sink->Write("first ", 6);
      sink->Write("second", 6);
      EXPECT_EQ(delivered, "");
      if (closed) sink->Close();
    }
    EXPECT_EQ(delivered, closed ? "first second" : "");
    EXPECT_EQ(dropped, !closed);
  }
  // The file it was built in has no name, and is gone with it.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(StagedListingTest, CopiesIntoTheOldFileInPlace) {
  // The new text has 15 bytes: over 35 old ones the tail must be cut, over 5 the file must grow.
  for (std::string old_text :
       {std::string("an old listing, longer than the new"), std::string("short")}) {
    Put("old.lst", old_text);
    Put("new.lst", "the new listing");
    int from = open(Path("new.lst").c_str(), O_RDONLY | O_CLOEXEC);
    int to = open(Path("old.lst").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    std::filesystem::file_status before = std::filesystem::status(Path("old.lst"));
    CopyIntoPlace(from, to, "old.lst");
    close(from);
    close(to);
    EXPECT_EQ(Content("old.lst"), "the new listing");
    EXPECT_EQ(std::filesystem::status(Path("old.lst")).permissions(), before.permissions());
  }
}

// Standard output that appends gets the listing at its end, as written directly.
TEST_F(StagedListingTest, CopiesWholeToAFileThatAppends) {
  Put("log", "before\n");
  int stage = Stage();
  ASSERT_GE(stage, 0);
  std::string big(3 << 20, 'x');  // more than one step through memory
  ASSERT_EQ(write(stage, big.data(), big.size()), static_cast<ssize_t>(big.size()));
  lseek(stage, 0, SEEK_SET);
  // copy_file_range refuses a target that appends, so these 3 MiB go through memory in steps of at
  // most 1 MiB.
  int to = open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(to, 0);
  CopyWholeFile(stage, to, "standard output");
  close(to);
  close(stage);
  EXPECT_EQ(Content("log"), "before\n" + big);
}

TEST_F(StagedListingTest, AFullDiskIsAFailureNamingTheDestination) {
  int stage = Stage();
  ASSERT_EQ(write(stage, "listing", 7), 7);
  // Writes to this device fail with ENOSPC, which gives the end of the expected message.
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  try {
    CopyWholeFile(stage, full, "standard output");
    ADD_FAILURE() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.message, "Cannot write standard output: No space left on device");
  }
  close(full);
  close(stage);
}

}  // namespace
}  // namespace quillmark
