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

  // Room for four folders and a half, each small enough to keep whole: reading all six
  // keeps at most four.
  const size_t bound = one_folder * 9 / 2;
  FolderCache cache(upper_, bound);
  for (int round = 0; round < 3; ++round) {
    for (int folder = 0; folder < kFolders; ++folder) {
      EXPECT_EQ(cache.Read(Folder(folder), "FILE3.PAS", match), FolderCache::Found::kOther);
      EXPECT_EQ(match, "file3.pas");
      EXPECT_LE(cache.BytesHeld(), bound);
      EXPECT_LE(cache.FoldersHeld(), 4u);
    }
  }
  EXPECT_EQ(cache.Rereads(), 0u);
}

TEST_F(FolderCacheTest, TheMostRecentlyUsedFolderStays) {
  FolderCache unbounded(upper_);
  std::string match;
  unbounded.Read(Folder(0), "X", match);
  FolderCache cache(upper_, unbounded.BytesHeld() * 9 / 2);
  for (int folder = 0; folder < 4; ++folder) cache.Read(Folder(folder), "X", match);
  cache.Cached(Folder(0), "X", match);  // used again: f1 is now the oldest
  cache.Read(Folder(4), "X", match);
  EXPECT_NE(cache.Cached(Folder(0), "X", match), FolderCache::Found::kUnknown);
  EXPECT_EQ(cache.Cached(Folder(1), "X", match), FolderCache::Found::kUnknown);
}

// A folder too large for half the bound is not kept whole: the hashes of its names
// answer for names that are not there, and the folder is read again for one that may be,
// keeping only its answer; with the hashes too large as well, only the answers are kept.
TEST_F(FolderCacheTest, AFolderTooLargeToKeepIsReadAgainForItsMatches) {
  FolderCache unbounded(upper_);
  std::string match;
  unbounded.Read(Folder(0), "X", match);
  const size_t one_folder = unbounded.BytesHeld();
  std::ofstream(Folder(0) + "Twin.pas");
  std::ofstream(Folder(0) + "TWIN.PAS");
  const size_t kHashes = (kFiles + 2) * sizeof(uint64_t);
  for (size_t bound : {one_folder * 2, kHashes}) {
    FolderCache cache(upper_, bound);
    EXPECT_EQ(cache.Read(Folder(0), "FILE7.PAS", match), FolderCache::Found::kOther);
    EXPECT_EQ(match, "file7.pas");
    EXPECT_EQ(cache.Rereads(), 1u);
    // Asked again, the answer is kept; a name that is not there costs no reading while the
    // hashes are kept.
    EXPECT_EQ(cache.Cached(Folder(0), "FILE7.PAS", match), FolderCache::Found::kOther);
    const bool indexed = bound > kHashes * 2;
    EXPECT_EQ(cache.Read(Folder(0), "FILE999.PAS", match), FolderCache::Found::kMissing);
    EXPECT_EQ(cache.Rereads(), indexed ? 1u : 2u) << bound;
    // Of twins the first in byte order is the match; each twin is itself.
    EXPECT_EQ(cache.Read(Folder(0), "twin.pas", match), FolderCache::Found::kOther);
    EXPECT_EQ(match, "TWIN.PAS");
    EXPECT_EQ(cache.Read(Folder(0), "Twin.pas", match), FolderCache::Found::kExact);
    EXPECT_LE(cache.BytesHeld(), bound / 2 + 4 * 160u);  // with four answers
  }
}

}  // namespace
}  // namespace quillmark
