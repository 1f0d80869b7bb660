/*
 * Checks the folder cache against real directories: matching without case, the byte bound, and
 * which folder is dropped first. Byte bounds are derived from the measured size of one folder,
 * which works because the folders hold the same file names and so cost the same. Looking up "X",
 * which matches no file, serves to load or touch a folder.
 */
#include "platform/folder_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillmark {
namespace {

/// Folders f0..f5 of 200 files each in a fresh directory.
class FolderCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal pointer.
    char pattern[] = "/tmp/quillmark-folders-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = std::string(pattern) + "/";
    for (int folder = 0; folder < kFolders; ++folder) {
      std::filesystem::create_directory(Folder(folder));
      for (int file = 0; file < kFiles; ++file) {
        std::ofstream(Folder(folder) + "file" + std::to_string(file) + ".pas");
      }
    }
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string Folder(int n) const { return root_ + "f" + std::to_string(n) + "/"; }

  static constexpr int kFolders = 6;
  static constexpr int kFiles = 200;
  UpperTable upper_;
  std::string root_;
};

TEST_F(FolderCacheTest, MatchesWithoutCaseAndKnowsWhatItHasNotRead) {
  FolderCache cache(upper_);
  std::string match;
  // Must come before the first Read, which would make the folder known.
  EXPECT_EQ(cache.Cached(Folder(0), "FILE7.PAS", match), FolderCache::Found::kUnknown);
  EXPECT_EQ(cache.Read(Folder(0), "FILE7.PAS", match), FolderCache::Found::kOther);
  EXPECT_EQ(match, "file7.pas");
  EXPECT_EQ(cache.Cached(Folder(0), "file7.pas", match), FolderCache::Found::kExact);
  EXPECT_EQ(cache.Cached(Folder(0), "FILE999.PAS", match), FolderCache::Found::kMissing);
  EXPECT_EQ(cache.Read(root_ + "none/", "X", match), FolderCache::Found::kUnknown);
}

TEST_F(FolderCacheTest, StaysWithinItsBoundAndStillAnswers) {
  FolderCache unbounded(upper_);
  std::string match;
  unbounded.Read(Folder(0), "X", match);
  size_t one_folder = unbounded.BytesHeld();
  ASSERT_GT(one_folder, 0u);

  // Room for two folders and a half: reading all six keeps at most two.
  FolderCache cache(upper_, one_folder * 5 / 2);
  // With room for two and six visited in turn, a folder is dropped before its turn comes again, so
  // the later rounds exercise reloading as well.
  for (int round = 0; round < 3; ++round) {
    for (int folder = 0; folder < kFolders; ++folder) {
      EXPECT_EQ(cache.Read(Folder(folder), "FILE3.PAS", match), FolderCache::Found::kOther);
      EXPECT_EQ(match, "file3.pas");
      EXPECT_LE(cache.BytesHeld(), one_folder * 5 / 2);
      EXPECT_LE(cache.FoldersHeld(), 2u);
    }
  }
  // A folder larger than the bound is still held, alone.
  FolderCache tiny(upper_, 1);
  tiny.Read(Folder(0), "X", match);
  // Loading f1 first drops f0, then keeps f1 although it exceeds the bound of 1 byte.
  tiny.Read(Folder(1), "X", match);
  EXPECT_EQ(tiny.FoldersHeld(), 1u);
  EXPECT_EQ(tiny.Cached(Folder(1), "FILE1.PAS", match), FolderCache::Found::kOther);
}

TEST_F(FolderCacheTest, TheMostRecentlyUsedFolderStays) {
  FolderCache unbounded(upper_);
  std::string match;
  unbounded.Read(Folder(0), "X", match);
  FolderCache cache(upper_, unbounded.BytesHeld() * 5 / 2);
  cache.Read(Folder(0), "X", match);
  cache.Read(Folder(1), "X", match);
  cache.Cached(Folder(0), "X", match);  // used again: f1 is now the oldest
  cache.Read(Folder(2), "X", match);
  // "X" is missing from f0, so a folder still held answers kMissing; kUnknown would mean it was
  // dropped.
  EXPECT_NE(cache.Cached(Folder(0), "X", match), FolderCache::Found::kUnknown);
  EXPECT_EQ(cache.Cached(Folder(1), "X", match), FolderCache::Found::kUnknown);
}

}  // namespace
}  // namespace quillmark
