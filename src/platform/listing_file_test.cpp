/*
 * Opens listings in a temporary folder and checks what is on disk before and after the sink is
 * closed or dropped. Names exposes leftover temporary files, and outputs_ collects the files that
 * must not be read as inputs. The cases follow the ways a listing is opened: replaced through a
 * rename, written directly or in place, or refused with nullptr. Tests that rely on permission
 * checks are skipped for the superuser.
 */
#include "platform/listing_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix_paths.h"

namespace quillmark {
namespace {

/// A fresh folder for the listings of one test.
class ListingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillmark-listing-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A test may have taken write permission from the folder, and without it the entries could not
    // be removed.
    chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Content(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /// The names in the folder, so that a stray file shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t Mode(const std::string& path) {
    struct stat info;
    // A file that cannot be examined yields 0, which differs from the modes the tests expect.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  std::string dir_;
  OutputIdentities outputs_;
};

TEST_F(ListingFileTest, TakesThePlaceOfTheOldFileOnlyWhenClosed) {
  Put("out.lst", "old listing");
  int replaced = 0;
  auto sink = OpenListingFile(Path("out.lst"), outputs_, [&] { ++replaced; });
  ASSERT_NE(sink, nullptr);
  sink->Write("new listing", 11);
  // Until Close the new bytes are in the temporary file, so the old name still shows the old
  // content.
  EXPECT_EQ(Content("out.lst"), "old listing");
  EXPECT_EQ(Names().size(), 2u) << "the new file is written beside the old one";
  sink->Close();
  EXPECT_EQ(Content("out.lst"), "new listing");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.lst"});
  EXPECT_EQ(replaced, 1);
}

TEST_F(ListingFileTest, AListingDroppedUnclosedLeavesEverythingAsItWas) {
  Put("out.lst", "old listing");
  int replaced = 0;
  {
    auto sink = OpenListingFile(Path("out.lst"), outputs_, [&] { ++replaced; });
    ASSERT_NE(sink, nullptr);
    sink->Write("half", 4);
  }
  // The sink's destructor ran at the end of the block and removed the temporary file.
  EXPECT_EQ(Content("out.lst"), "old listing");
  {
    auto sink = OpenListingFile(Path("new.lst"), outputs_, [&] { ++replaced; });
    ASSERT_NE(sink, nullptr);
    sink->Write("half", 4);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"out.lst"});
  EXPECT_EQ(replaced, 0);
}

TEST_F(ListingFileTest, KeepsThePermissionBitsOfTheOldFile) {
  Put("shared.lst", "old");
  ASSERT_EQ(chmod(Path("shared.lst").c_str(), 0640), 0);
  auto sink = OpenListingFile(Path("shared.lst"), outputs_, nullptr);
  ASSERT_NE(sink, nullptr);
  sink->Close();
  // The bits are copied with fchmod, which the creation mask does not affect.
  EXPECT_EQ(Mode(Path("shared.lst")), 0640u);

  // A new file gets what the creation mask leaves of 0666.
  mode_t mask = umask(027);
  // 0666 without the bits of 027 leaves 0640, this time from the mask and not from an old file.
  sink = OpenListingFile(Path("fresh.lst"), outputs_, nullptr);
  ASSERT_NE(sink, nullptr);
  sink->Close();
  // The mask belongs to the whole process, so it is put back for later tests.
  umask(mask);
  EXPECT_EQ(Mode(Path("fresh.lst")), 0640u);
}

TEST_F(ListingFileTest, ALinkIsReplacedAtTheFileItNames) {
  std::filesystem::create_directory(Path("real"));
  Put("real/out.lst", "old");
  // Link targets are relative to the link's own folder: chain.lst leads to link.lst and on to
  // real/out.lst, while dangling.lst ends at a file not there yet.
  std::filesystem::create_symlink("real/out.lst", Path("link.lst"));
  std::filesystem::create_symlink("link.lst", Path("chain.lst"));
  std::filesystem::create_symlink("real/new.lst", Path("dangling.lst"));
  for (const char* name : {"chain.lst", "dangling.lst"}) {
    auto sink = OpenListingFile(Path(name), outputs_, nullptr);
    ASSERT_NE(sink, nullptr) << name;
    // Writes the first three letters of the link's name, "cha" or "dan", so the content shows
    // which link led to which file.
    sink->Write(name, 3);
    sink->Close();
    // A rename onto the link itself would have left a regular file here.
    EXPECT_TRUE(std::filesystem::is_symlink(Path(name))) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.lst")));
  EXPECT_EQ(Content("real/out.lst"), "cha");
  EXPECT_EQ(Content("real/new.lst"), "dan");
}

TEST_F(ListingFileTest, DevicesAreWrittenDirectlyAndFoldersRefused) {
  auto sink = OpenListingFile("/dev/null", outputs_, nullptr);
  ASSERT_NE(sink, nullptr);
  EXPECT_FALSE(outputs_.HoldsPath("/dev/null")) << "a device is no input anyway";
  sink->Write("gone", 4);
  sink->Close();
  // A rename over the device would have put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_EQ(OpenListingFile(dir_, outputs_, nullptr), nullptr);
  // The missing file alone would be no obstacle; its folder cannot be opened either, and there is
  // no existing listing to write in place.
  EXPECT_EQ(OpenListingFile(Path("none/out.lst"), outputs_, nullptr), nullptr);
}

TEST_F(ListingFileTest, AWriteProtectedListingStaysProtected) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Put("kept.lst", "old");
  // The folder stays writable, so the refusal comes from the check on the file itself, before a
  // temporary file is made.
  ASSERT_EQ(chmod(Path("kept.lst").c_str(), 0444), 0);
  EXPECT_EQ(OpenListingFile(Path("kept.lst"), outputs_, nullptr), nullptr);
  EXPECT_EQ(Content("kept.lst"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.lst"});
}

TEST_F(ListingFileTest, TheFilesWrittenAreNoInputs) {
  Put("out.lst", "old");
  Put("other.lst", "other");
  struct stat old_file;
  ASSERT_EQ(stat(Path("out.lst").c_str(), &old_file), 0);
  auto sink = OpenListingFile(Path("out.lst"), outputs_, nullptr);
  ASSERT_NE(sink, nullptr);
  // Three names are there while the sink is open: the old listing, its temporary file and
  // other.lst. The first two must be held.
  for (const std::string& name : Names()) {
    struct stat info;
    ASSERT_EQ(stat(Path(name).c_str(), &info), 0);
    EXPECT_EQ(outputs_.HoldsFile(info), name != "other.lst") << name;
  }
  EXPECT_TRUE(outputs_.HoldsFile(old_file));
  EXPECT_TRUE(outputs_.HoldsPath(dir_ + "/./out.lst"));
  EXPECT_FALSE(outputs_.HoldsPath(Path("other.lst")));

  // A listing not there yet is known by its path.
  auto fresh = OpenListingFile(Path("fresh.lst"), outputs_, nullptr);
  ASSERT_NE(fresh, nullptr);
  // Goes up and back into the folder, so the path matches only once it is resolved.
  EXPECT_TRUE(outputs_.HoldsPath(dir_ + "/../" + PosixLastPart(dir_) + "/fresh.lst"));
  EXPECT_FALSE(outputs_.HoldsPath(Path("FRESH.LST")));
}

TEST_F(ListingFileTest, AListingWhereNoNewFileCanBeMadeIsWrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Put("kept.lst", "old listing");
  // No file can be created in the folder now, but the listing itself may still be written.
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  auto sink = OpenListingFile(Path("kept.lst"), outputs_, nullptr);
  ASSERT_NE(sink, nullptr);
  sink->Write("new", 3);
  sink->Close();
  // The old content is truncated first; otherwise "new" over "old listing" would read "new
  // listing".
  EXPECT_EQ(Content("kept.lst"), "new");
  struct stat info;
  ASSERT_EQ(stat(Path("kept.lst").c_str(), &info), 0);
  EXPECT_TRUE(outputs_.HoldsFile(info));
  // Without an existing file there is nothing to write in place.
  EXPECT_EQ(OpenListingFile(Path("new.lst"), outputs_, nullptr), nullptr);
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.lst"});
}

}  // namespace
}  // namespace quillmark
