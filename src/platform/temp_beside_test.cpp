#include "platform/temp_beside.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/temp_folder_test_support.h"

namespace quillmark {
namespace {

class TempBesideTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    folder_fd_ = open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder_fd_, 0);
  }
  void TearDown() override {
    close(folder_fd_);
    TempFolderTest::TearDown();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::optional<TempBeside> Make() {
    int error = 0;
    std::optional<TempBeside> made = MakeTempBeside(folder_fd_, error);
    if (made) opened_.push_back(made->fd);
    return made;
  }
  void CloseAll() {
    for (int fd : opened_) close(fd);
    opened_.clear();
  }

  int folder_fd_ = -1;
  std::vector<int> opened_;
};

TEST_F(TempBesideTest, TakesTheFirstFreeSlotAndHoldsItLocked) {
  auto first = Make();
  auto second = Make();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name, ".quillmark-0.tmp");
  EXPECT_EQ(second->name, ".quillmark-1.tmp");
  // Another run finds the slot in use: its lock is held, and it holds some of a listing.
  ASSERT_EQ(write(first->fd, "listing", 7), 7);
  int other = open(Path(first->name).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  auto third = Make();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->name, ".quillmark-2.tmp");
  EXPECT_TRUE(Exists(".quillmark-0.tmp"));
  CloseAll();
}

// What a killed run left is removed by the next run, wherever it lies among the slots;
// anything that is not surely such a file stays.
TEST_F(TempBesideTest, RemovesOnlyWhatKilledRunsLeft) {
  auto put = [&](const std::string& name, const std::string& content) { Put(name, content); };
  put(".quillmark-0.tmp", "half a listing");  // left by a run killed while it wrote
  put(".quillmark-5.tmp", "half a listing");
  put(".quillmark-1.tmp", "");                     // just made by a run that has not locked it yet
  put(".quillmark-77.tmp", "half a listing");      // no slot of ours
  put(".quillmark-4242-0.tmp", "half a listing");  // another pattern
  std::filesystem::create_symlink("elsewhere", Path(".quillmark-2.tmp"));
  std::filesystem::create_directory(Path(".quillmark-3.tmp"));
  put(".quillmark-6.tmp", "a listing still written");
  int alive = open(Path(".quillmark-6.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(alive, 0);
  ASSERT_EQ(flock(alive, LOCK_EX), 0);  // as a live run holds it
  bool chowned = false;
  if (geteuid() == 0) {
    put(".quillmark-7.tmp", "another user's");
    chowned = chown(Path(".quillmark-7.tmp").c_str(), 65534, 65534) == 0;
  }

  auto made = Make();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name, ".quillmark-0.tmp");
  EXPECT_FALSE(Exists(".quillmark-5.tmp"));
  for (const char* kept : {".quillmark-1.tmp", ".quillmark-77.tmp", ".quillmark-4242-0.tmp",
                           ".quillmark-3.tmp", ".quillmark-6.tmp"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path(".quillmark-2.tmp")));
  if (chowned) {
    EXPECT_TRUE(Exists(".quillmark-7.tmp"));
  }
  close(alive);
  CloseAll();
}

TEST_F(TempBesideTest, AFolderWhereNothingCanBeMadeGivesTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  int error = 0;
  EXPECT_FALSE(MakeTempBeside(folder_fd_, error));
  EXPECT_EQ(error, EACCES);
  chmod(dir_.c_str(), 0755);
}

}  // namespace
}  // namespace quillmark
