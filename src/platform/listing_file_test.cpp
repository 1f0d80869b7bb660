/*
 * Drives OpenListingFile against real files and checks what a user would find on disk afterwards.
 * A test puts files in its folder, opens a listing through Open or Refusal, writes to the sink and
 * then either closes it or lets it go out of scope, since those two endings decide whether the
 * destination changes. The checks compare the folder's names, the contents and the permission
 * bits, along with the placement reported to the callback. The opened listings also register
 * themselves in one shared set of output identities, which later checks query.
 */
#include "platform/listing_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix_paths.h"
#include "platform/temp_folder_test_support.h"

namespace quillmark {
namespace {

/// A fresh folder for the listings of one test.
class ListingFileTest : public TempFolderTest {
 protected:
  /// The names in the folder, so that a stray file shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before a test compares
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t Mode(const std::string& path) {
    struct stat info;
    // The mask drops the file type bits. A file that is missing gives 0, which fails a comparison
    // with a mode such as 0640.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  /// Opens the listing at `path`, named so in messages, built aside in the test's folder.
  std::unique_ptr<ByteSink> Open(const std::string& path,
                                 std::function<void(ListingPlacement)> on_placed = nullptr) {
    // Only the sink is passed on, and it is null when the listing is refused, so tests assert on
    // it before writing.
    return OpenListingFile(path, path, dir_, outputs_, std::move(on_placed)).sink;
  }
  std::string Refusal(const std::string& path, const std::string& name) {
    OpenedListing opened = OpenListingFile(path, name, dir_, outputs_, nullptr);
    EXPECT_EQ(opened.sink, nullptr) << path;
    return opened.refusal;
  }

  // Filled by reference on each opening, so identities from earlier listings in the same test are
  // still in it.
  OutputIdentities outputs_;
};

TEST_F(ListingFileTest, TakesThePlaceOfTheOldFileOnlyWhenClosed) {
  Put("out.lst", "old listing");
  int replaced = 0;
  auto sink = Open(Path("out.lst"), [&](ListingPlacement placement) {
    EXPECT_EQ(placement, ListingPlacement::kReplaced);
    ++replaced;
  });
  ASSERT_NE(sink, nullptr);
  sink->Write("new listing", 11);
  // The bytes have already gone to the temporary file by now; the destination's name still leads
  // to the old one.
  EXPECT_EQ(Content("out.lst"), "old listing");
  EXPECT_EQ(Names().size(), 2u) << "the new file is written beside the old one";
  sink->Close();
  EXPECT_EQ(Content("out.lst"), "new listing");
  // The rename uses up the temporary name, so no second entry remains.
  EXPECT_EQ(Names(), std::vector<std::string>{"out.lst"});
  EXPECT_EQ(replaced, 1);
}

TEST_F(ListingFileTest, AListingDroppedUnclosedLeavesEverythingAsItWas) {
  Put("out.lst", "old listing");
  int replaced = 0;
  {
    // The inner scope destroys the sink before the checks: its destructor removes the temporary
    // file because Close never placed it.
    auto sink = Open(Path("out.lst"), [&](ListingPlacement) { ++replaced; });
    ASSERT_NE(sink, nullptr);
    sink->Write("half", 4);
  }
  EXPECT_EQ(Content("out.lst"), "old listing");
  {
    auto sink = Open(Path("new.lst"), [&](ListingPlacement) { ++replaced; });
    ASSERT_NE(sink, nullptr);
    sink->Write("half", 4);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"out.lst"});
  EXPECT_EQ(replaced, 0);
}

TEST_F(ListingFileTest, KeepsThePermissionBitsOfTheOldFile) {
  Put("shared.lst", "old");
  ASSERT_EQ(chmod(Path("shared.lst").c_str(), 0640), 0);
  auto sink = Open(Path("shared.lst"));
  ASSERT_NE(sink, nullptr);
  sink->Close();
  EXPECT_EQ(Mode(Path("shared.lst")), 0640u);

  // A new file gets what the creation mask leaves of 0666.
  mode_t mask = umask(027);
  // The mask matters at opening, when the temporary file is created: 0666 without the bits of 027
  // is 0640. It is process-wide, hence the restoring below.
  sink = Open(Path("fresh.lst"));
  ASSERT_NE(sink, nullptr);
  sink->Close();
  umask(mask);
  EXPECT_EQ(Mode(Path("fresh.lst")), 0640u);
}

TEST_F(ListingFileTest, ALinkIsReplacedAtTheFileItNames) {
  std::filesystem::create_directory(Path("real"));
  Put("real/out.lst", "old");
  std::filesystem::create_symlink("real/out.lst", Path("link.lst"));
  std::filesystem::create_symlink("link.lst", Path("chain.lst"));
  // The target does not exist, so stat reports the listing as new, yet the link is still followed
  // to the name where the file must appear.
  std::filesystem::create_symlink("real/new.lst", Path("dangling.lst"));
  for (const char* name : {"chain.lst", "dangling.lst"}) {
    auto sink = Open(Path(name));
    ASSERT_NE(sink, nullptr) << name;
    // Three letters of the link's own name, "cha" or "dan", show afterwards which listing reached
    // which file.
    sink->Write(name, 3);
    sink->Close();
    EXPECT_TRUE(std::filesystem::is_symlink(Path(name))) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.lst")));
  EXPECT_EQ(Content("real/out.lst"), "cha");
  EXPECT_EQ(Content("real/new.lst"), "dan");
}

TEST_F(ListingFileTest, DevicesAreWrittenDirectlyAndFoldersRefused) {
  auto sink = Open("/dev/null");
  ASSERT_NE(sink, nullptr);
  EXPECT_FALSE(outputs_.HoldsPath("/dev/null")) << "a device is no input anyway";
  sink->Write("gone", 4);
  sink->Close();
  // A rename over the device would have left a regular file here.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // What cannot be opened says why, naming the listing as the user wrote it.
  EXPECT_EQ(Refusal(dir_, "work"), "Cannot write the listing to work: it is a folder");
  EXPECT_EQ(Refusal(Path("none/out.lst"), "none/out.lst"),
            "Cannot create none/out.lst: the folder none does not exist");
  // The folder in the message is cut from the name as typed, with a backslash separating too,
  // while the path opened uses slashes.
  EXPECT_EQ(Refusal(Path("none/out.lst"), "none\\out.lst"),
            "Cannot create none\\out.lst: the folder none does not exist");
  Put("file", "");
  // A file used as a folder fails with ENOTDIR rather than ENOENT, so the system's own reason is
  // given instead of the missing folder message.
  EXPECT_EQ(Refusal(Path("file/out.lst"), "file/out.lst"),
            "Cannot create file/out.lst: Not a directory");
}

TEST_F(ListingFileTest, AWriteProtectedListingStaysProtected) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Put("kept.lst", "old");
  ASSERT_EQ(chmod(Path("kept.lst").c_str(), 0444), 0);
  // Renaming needs write permission on the folder alone, so without an explicit access check a
  // read-only file would be replaced. The check comes before the temporary file is made, which is
  // why no stray name shows below.
  EXPECT_EQ(Refusal(Path("kept.lst"), "kept.lst"), "Cannot write kept.lst: Permission denied");
  EXPECT_EQ(Content("kept.lst"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.lst"});
}

TEST_F(ListingFileTest, TheFilesWrittenAreNoInputs) {
  Put("out.lst", "old");
  Put("other.lst", "other");
  struct stat old_file;
  ASSERT_EQ(stat(Path("out.lst").c_str(), &old_file), 0);
  auto sink = Open(Path("out.lst"));
  ASSERT_NE(sink, nullptr);
  // The sink is still open, so the names include the temporary file, which must be held as well as
  // the old listing.
  for (const std::string& name : Names()) {
    struct stat info;
    ASSERT_EQ(stat(Path(name).c_str(), &info), 0);
    EXPECT_EQ(outputs_.HoldsFile(info), name != "other.lst") << name;
  }
  EXPECT_TRUE(outputs_.HoldsFile(old_file));
  EXPECT_TRUE(outputs_.HoldsPath(dir_ + "/./out.lst"));
  EXPECT_FALSE(outputs_.HoldsPath(Path("other.lst")));

  // A listing not there yet is known by its path.
  auto fresh = Open(Path("fresh.lst"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(outputs_.HoldsPath(dir_ + "/../" + PosixLastPart(dir_) + "/fresh.lst"));
  EXPECT_FALSE(outputs_.HoldsPath(Path("FRESH.LST")));
}

// A folder that may not be written keeps the old listing: the new one is built in a file
// without a name elsewhere and copied into the old one once complete.
TEST_F(ListingFileTest, AListingWhereNoNewFileCanBeMadeIsCopiedIntoPlaceOnceComplete) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  char stage_pattern[] = "/tmp/quillmark-stage-XXXXXX";
  ASSERT_NE(mkdtemp(stage_pattern), nullptr);
  const std::string stage = stage_pattern;
  std::filesystem::create_directory(Path("locked"));
  Put("locked/kept.lst", "an old listing, longer than the new one");
  // Without write permission on the folder no entry can be added or renamed, but the old file
  // itself can still be opened for writing.
  ASSERT_EQ(chmod(Path("locked").c_str(), 0555), 0);
  std::vector<ListingPlacement> placed;
  // The first round drops its sink and the second closes it, so exactly one placement is expected
  // in the end.
  for (bool closed : {false, true}) {
    auto sink = OpenListingFile(Path("locked/kept.lst"), "kept.lst", stage, outputs_,
                                [&](ListingPlacement placement) { placed.push_back(placement); })
                    .sink;
    ASSERT_NE(sink, nullptr);
    sink->Write("new", 3);
    EXPECT_EQ(Content("locked/kept.lst"), "an old listing, longer than the new one");
    if (closed) sink->Close();
  }
  // The old text has 39 characters and the new one 3: a copy that did not shorten the file would
  // leave the old tail behind.
  EXPECT_EQ(Content("locked/kept.lst"), "new");
  EXPECT_EQ(placed, std::vector<ListingPlacement>{ListingPlacement::kCopiedIn});
  struct stat info;
  ASSERT_EQ(stat(Path("locked/kept.lst").c_str(), &info), 0);
  EXPECT_TRUE(outputs_.HoldsFile(info));
  EXPECT_EQ(Refusal(Path("locked/new.lst"), "locked/new.lst"),
            "Cannot create locked/new.lst: Permission denied");
  EXPECT_TRUE(std::filesystem::is_empty(stage)) << "nothing is left where it was built";
  // Entries cannot be removed from a folder without write permission, so it is given back for the
  // cleaning up.
  chmod(Path("locked").c_str(), 0755);
  std::filesystem::remove_all(stage);
}

}  // namespace
}  // namespace quillmark
