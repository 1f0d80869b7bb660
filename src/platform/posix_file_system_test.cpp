/*
 * Runs the file services against a small folder tree on disk, since their answers depend on which
 * entries exist and how they are spelled. The fixture makes a fresh folder the working directory,
 * so that relative names resolve inside it. One files_ object serves a whole test and carries the
 * folders it has read and the listing targets it has opened from call to call. The order of calls
 * therefore matters: a lookup can leave a folder held that later lookups are answered from, and
 * opening a listing turns its file from an input into a refused one.
 */
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/program_exit.h"

namespace quillmark {
namespace {

/// A fresh directory that is the working directory while a test runs.
class PosixFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillmark-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    AddFile("prog.pas", "program p;\n");
    AddFile("Sub/Inc.pas", "{ include }\n");
    // This name and the next differ only in case, so the tests need a file system that tells case
    // apart. "M" (77) sorts before "m" (109), which makes Mixed.txt the first in byte order.
    AddFile("Mixed.txt", "first in byte order");
    AddFile("mixed.TXT", "second");
  }
  void TearDown() override {
    // The folder stops being the working directory before it is removed, and the owner's rights
    // are given back so that remove_all can list and empty it.
    std::filesystem::current_path(old_cwd_);
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(root_);
  }

  void AddFile(const std::string& name, const std::string& content) {
    std::filesystem::path path(name);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the content is in the file when
    // the method returns. A file that already exists is replaced.
    std::ofstream(name, std::ios::binary) << content;
  }
  // Reads without files_, so that a check of what is on disk does not rest on the code under test.
  // A file that cannot be opened gives an empty string.
  static std::string Content(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string ReadWhole(ByteSource& source) {
    std::string text;
    char buffer[64];
    while (size_t got = source.Read(buffer, sizeof buffer)) text.append(buffer, got);
    return text;
  }

  UpperTable upper_;
  // Keeps a reference to upper_, which must therefore be declared before it and outlive it.
  PosixFileSystem files_{upper_};
  std::string root_;
  std::filesystem::path old_cwd_;
};

TEST_F(PosixFileSystemTest, ResolvesNamesAsDosDoes) {
  struct Case {
    const char* name;
    bool for_create;
    const char* path;
  } cases[] = {
      {"PROG.PAS", false, "prog.pas"},
      {"prog.pas", false, "prog.pas"},
      {"sub\\INC.PAS", false, "Sub/Inc.pas"},
      {"SUB/inc.Pas", false, "Sub/Inc.pas"},
      {".\\Sub\\..\\Prog.Pas", false, "./Sub/../prog.pas"},
      {"MIXED.TXT", false, "Mixed.txt"},  // several match: the first in byte order
      {"mixed.TXT", false, "mixed.TXT"},  // the exact spelling wins
      {"MISSING.PAS", false, "MISSING.PAS"},
      {"NEW.LST", true, "new.lst"},
      {"New.LST", true, "new.lst"},  // a new file: named as the settings upper-case it
      {"NEW_2.LST", true, "new_2.lst"},
      {"PROG.PAS", true, "prog.pas"},  // an existing entry is used, not a new one
      {"SUB\\OUT.LST", true, "Sub/out.lst"},
      {"NODIR/OUT.LST", true, "NODIR/out.lst"},
  };
  // "sub\INC.PAS" shows the path taken: the separator becomes "/", "sub" matches Sub in the
  // working folder, and "INC.PAS" then matches Inc.pas inside Sub. In "NODIR/OUT.LST" only the
  // last component is put in lower case, because for_create does not touch a folder that matches
  // nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(files_.Resolve(c.name, c.for_create), c.path) << c.name;
  }
  EXPECT_EQ(files_.Resolve(root_ + "\\SUB\\INC.PAS"), root_ + "/Sub/Inc.pas");
}

TEST_F(PosixFileSystemTest, FileExistsForReadableFilesAndTheNulDevice) {
  for (const char* name : {"prog.pas", "PROG.PAS", "sub/inc.pas", "NUL", "nul:", "/dev/null"}) {
    EXPECT_TRUE(files_.FileExists(name)) << name;
  }
  // The slash that ends "SUB/" yields no component, so the name means the folder Sub, and a folder
  // is not a readable kind.
  for (const char* name : {"missing.pas", "Sub", "SUB", ".", "SUB/"}) {
    EXPECT_FALSE(files_.FileExists(name)) << name;
  }
}

TEST_F(PosixFileSystemTest, FileExistsForReadOnlyFilesButNotUnreadableOnes) {
  AddFile("locked.pas", "x");
  chmod("locked.pas", 0444);
  EXPECT_TRUE(files_.FileExists("LOCKED.PAS"));
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  // With mode 0 the stat in FileExists still succeeds, since it needs no right on the file itself;
  // the answer turns false at the open.
  chmod("locked.pas", 0);
  EXPECT_FALSE(files_.FileExists("LOCKED.PAS"));
}

TEST_F(PosixFileSystemTest, FindFirstGivesStoredNameAndLocalTime) {
  // 1990-01-02 03:04:07 UTC, shown in a zone two hours east.
  struct timespec times[2] = {{631249447, 0}, {631249447, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "Sub/Inc.pas", times, 0), 0);
  // The value is copied, because the setenv below may overwrite or release what getenv points to.
  std::optional<std::string> old_tz;
  if (const char* tz = getenv("TZ")) old_tz = tz;
  // A POSIX zone offset is what must be added to local time to reach UTC, so -2 lies east of it
  // and 03:04:07 becomes 05:04:07.
  setenv("TZ", "QQQ-2", 1);
  tzset();
  std::optional<DirEntry> entry = files_.FindFirst("SUB\\INC.PAS");
  // The zone is put back before the first assertion that can end the test early, so that a failure
  // does not leave later tests in the wrong zone.
  if (old_tz) {
    setenv("TZ", old_tz->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, "Inc.pas");
  EXPECT_EQ(entry->modified.year, 1990);
  EXPECT_EQ(entry->modified.month, 1);
  EXPECT_EQ(entry->modified.day, 2);
  EXPECT_EQ(entry->modified.hour, 5);
  EXPECT_EQ(entry->modified.minute, 4);
  EXPECT_EQ(entry->modified.second, 7);

  EXPECT_FALSE(files_.FindFirst("SUB").has_value());
  EXPECT_FALSE(files_.FindFirst("MISSING.PAS").has_value());
  // FindFirst takes regular files alone, so the null device has no entry here although FileExists
  // accepts it.
  EXPECT_FALSE(files_.FindFirst("NUL").has_value());
}

TEST_F(PosixFileSystemTest, TellsPathArgumentsFromOptions) {
  struct Case {
    std::string argument;
    bool path;
  } cases[] = {
      {"prog.pas", true},
      {"PROG.PAS", true},
      {"SUB", true},
      {"SUB/NEW.LST", true},  // a new file in an existing directory
      {"sub/inc.pas", true},
      {root_ + "/prog.pas", true},
      {root_ + "/new.lst", true},
      {root_, true},
      {"PROG/L:OFF", false},
      {"prog.pas/L:OFF", false},  // a file is no directory
      {"sub/none/x.lst", false},
      {"/L:OFF", false},
      {"//L:OFF", false},  // the root alone
      {"L:OFF", false},
      {"", false},
  };
  // An argument is a path when something has that name, or when the part before its last slash is
  // a folder. "SUB/NEW.LST" passes through "SUB"; "PROG/L:OFF" fails because no entry matches
  // "PROG" without its extension; "L:OFF" has no slash to split at.
  for (const auto& c : cases) {
    EXPECT_EQ(files_.IsPathArgument(c.argument), c.path) << c.argument;
  }
}

TEST_F(PosixFileSystemTest, DeviceNamesInAnyCase) {
  struct Case {
    const char* name;
    ListingTarget target;
  } cases[] = {
      {"NUL", ListingTarget::kNull},           {"nul:", ListingTarget::kNull},
      {"Con", ListingTarget::kStandardOutput}, {"CON:", ListingTarget::kStandardOutput},
      {"-", ListingTarget::kStandardOutput},   {"PRN", ListingTarget::kPrinter},
      {"prn:", ListingTarget::kPrinter},       {"LPT1", ListingTarget::kPrinter},
      {"lpt2:", ListingTarget::kPrinter},      {"Lpt3", ListingTarget::kPrinter},
      {"LPT4", ListingTarget::kFile},          {"NULL", ListingTarget::kFile},
      {"prog.lst", ListingTarget::kFile},      {"CON.LST", ListingTarget::kFile},
  };
  // Classifying only names the target. CreateListing is what opens it, so the printer names start
  // no print job here.
  for (const auto& c : cases) {
    EXPECT_EQ(files_.ClassifyListing(c.name), c.target) << c.name;
  }
}

TEST_F(PosixFileSystemTest, CreateListingWritesTheResolvedFile) {
  auto sink = files_.CreateListing("OUT.LST").sink;
  ASSERT_NE(sink, nullptr);
  sink->Write("abc", 3);
  // The listing takes its place under its final name at Close, so the content is checked only
  // afterwards.
  sink->Close();
  EXPECT_EQ(Content("out.lst"), "abc");

  // An existing listing is emptied, whatever case names it.
  sink = files_.CreateListing("Out.Lst").sink;
  ASSERT_NE(sink, nullptr);
  // One byte replaces three: a file written over without being emptied would read "zbc".
  sink->Write("z", 1);
  sink->Close();
  EXPECT_EQ(Content("out.lst"), "z");
  EXPECT_FALSE(std::filesystem::exists("Out.Lst"));

  // A listing that cannot be made says why, with its name as written.
  OpenedListing refused = files_.CreateListing("NODIR/OUT.LST");
  EXPECT_EQ(refused.sink, nullptr);
  EXPECT_EQ(refused.refusal, "Cannot create NODIR/OUT.LST: the folder NODIR does not exist");
  EXPECT_FALSE(std::filesystem::exists("NODIR"));
  EXPECT_EQ(files_.CreateListing(root_ + "/missing/out.lst").sink, nullptr);
  EXPECT_EQ(files_.CreateListing("Sub").refusal, "Cannot write the listing to Sub: it is a folder");

  sink = files_.CreateListing("nul:").sink;
  ASSERT_NE(sink, nullptr);
  sink->Write("gone", 4);
  sink->Close();
}

TEST_F(PosixFileSystemTest, NoFileTheListingIsWrittenToIsAnInput) {
  AddFile("out.lst", "old listing");
  // The hard link shares the device and inode of out.lst, and the symbolic link leads stat to the
  // same file, so a refusal must reach past the name that was asked for.
  ASSERT_EQ(link("out.lst", "hard.lst"), 0);
  std::filesystem::create_symlink("out.lst", "soft.lst");
  // The sink stays open through the checks below, for they concern the time before the new listing
  // replaces the old one.
  auto sink = files_.CreateListing("OUT.LST").sink;
  ASSERT_NE(sink, nullptr);
  std::string new_file;  // the new listing, beside the old one until it takes its place
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().starts_with(".quillmark-")) {
      new_file = entry.path().filename().string();
    }
  }
  ASSERT_FALSE(new_file.empty());
  for (const std::string& name :
       {std::string("out.lst"), std::string("OUT.LST"), std::string("./Sub/../out.lst"),
        root_ + "/out.lst", std::string("hard.lst"), std::string("soft.lst"), new_file}) {
    // FileExists says yes to the names that OpenRead refuses, so a caller that tests first meets
    // the refusal instead of taking the file for missing.
    EXPECT_TRUE(files_.FileExists(name)) << name;
    EXPECT_THROW(files_.OpenRead(name), InputIsOutput) << name;
  }
  EXPECT_EQ(ReadWhole(*files_.OpenRead("prog.pas")), "program p;\n");

  // A listing that is not there yet is known by its path.
  auto fresh = files_.CreateListing("SUB/NEW.LST").sink;
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(files_.FileExists("sub/./new.lst"));
  EXPECT_THROW(files_.OpenRead("Sub/new.lst"), InputIsOutput);
  // The same last part in another folder is not the listing.
  EXPECT_FALSE(files_.FileExists("new.lst"));
}

TEST_F(PosixFileSystemTest, StandardOutputThatIsAFileIsNoInput) {
  // As "quillmark prog.pas - >> prog.pas" runs: standard output appends to the main file.
  int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  int fd = open("prog.pas", O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  // Descriptor 1 is a regular file now, so CreateListing gathers the text in a temporary file and
  // copies it over at Close. The checks below rely on that temporary file being made; without it
  // the text would go straight to standard output.
  auto sink = files_.CreateListing("-").sink;
  ASSERT_NE(sink, nullptr);
  EXPECT_THROW(files_.OpenRead("PROG.PAS"), InputIsOutput);
  EXPECT_EQ(ReadWhole(*files_.OpenRead("Sub/Inc.pas")), "{ include }\n");
  // The file gets the listing once it is complete, and nothing from a run that stops.
  sink->Write("listing\n", 8);
  EXPECT_EQ(Content("prog.pas"), "program p;\n");
  sink->Close();
  EXPECT_EQ(Content("prog.pas"), "program p;\nlisting\n");
  sink = files_.CreateListing("-").sink;
  ASSERT_NE(sink, nullptr);
  sink->Write("more", 4);
  // Destroying the sink without Close stands for a run that stops: "more" must not reach the file.
  sink.reset();
  // Standard output returns before the last check, so that a failure reported there does not go
  // into prog.pas.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(Content("prog.pas"), "program p;\nlisting\n");
}

TEST_F(PosixFileSystemTest, LookupsSeeTheListingTheRunCreated) {
  // Directories are read once; the listing taking its place must not leave that view stale.
  EXPECT_FALSE(files_.FileExists("LATE.LST"));
  // These two misses make files_ read the working folder and Sub, so both are held before the
  // listing exists.
  EXPECT_FALSE(files_.FileExists("SUB/LATE.LST"));
  auto sink = files_.CreateListing("SUB/LATE.LST").sink;
  ASSERT_NE(sink, nullptr);
  // Taking its place empties the held folders, so the next lookup reads Sub afresh and finds
  // late.lst. An empty listing takes its place as well.
  sink->Close();
  EXPECT_TRUE(files_.FileExists("SUB/LATE.LST"));
  EXPECT_EQ(files_.Resolve("sub/Late.Lst"), "Sub/late.lst");
  EXPECT_FALSE(files_.FileExists("LATE.LST"));
}

TEST_F(PosixFileSystemTest, OpenReadFindsTheFileOrNamesIt) {
  auto source = files_.OpenRead("SUB\\INC.PAS");
  EXPECT_EQ(ReadWhole(*source), "{ include }\n");
  EXPECT_EQ(ReadWhole(*files_.OpenRead("NUL")), "");
  try {
    files_.OpenRead("MISSING.PAS");
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    // A name that matches nothing keeps its spelling in Resolve, so the message shows it as it was
    // given.
    EXPECT_NE(failure.message.find("MISSING.PAS"), std::string::npos) << failure.message;
    EXPECT_NE(failure.code, 0);
  }
}

TEST_F(PosixFileSystemTest, SameFileSeesThroughCaseAndSeparators) {
  // Both names are resolved and then compared by device and inode, so different paths can be one
  // file. PROG.LST below fails its stat, which counts as not the same.
  EXPECT_TRUE(files_.SameFile("PROG.PAS", ".\\prog.pas"));
  EXPECT_TRUE(files_.SameFile("sub/inc.pas", root_ + "/Sub/Inc.pas"));
  EXPECT_FALSE(files_.SameFile("PROG.PAS", "SUB/INC.PAS"));
  EXPECT_FALSE(files_.SameFile("PROG.PAS", "PROG.LST"));
}

TEST_F(PosixFileSystemTest, TheSpellingAsWrittenComesFirst) {
  AddFile("twin.pas", "lower");
  AddFile("TWIN.PAS", "upper");
  EXPECT_EQ(files_.Resolve("twin.pas"), "twin.pas");
  EXPECT_EQ(files_.Resolve("TWIN.PAS"), "TWIN.PAS");
  EXPECT_EQ(files_.Resolve("Twin.Pas"), "TWIN.PAS");  // neither: the first in byte order
  // Once the folder is held, it gives the same answers.
  EXPECT_EQ(files_.Resolve("twin.pas"), "twin.pas");
  EXPECT_EQ(ReadWhole(*files_.OpenRead("twin.pas")), "lower");
  // The listing must replace the entry spelled exactly so; a choice by byte order would overwrite
  // TWIN.PAS.
  auto sink = files_.CreateListing("twin.pas").sink;
  ASSERT_NE(sink, nullptr);
  sink->Write("listing", 7);
  sink->Close();
  EXPECT_EQ(Content("twin.pas"), "listing");
  EXPECT_EQ(Content("TWIN.PAS"), "upper");
}

TEST_F(PosixFileSystemTest, NamesThatExistAsWrittenReadNoFolder) {
  EXPECT_TRUE(files_.FileExists("prog.pas"));
  EXPECT_TRUE(files_.FileExists("Sub/Inc.pas"));
  EXPECT_EQ(ReadWhole(*files_.OpenRead("./Sub/../prog.pas")), "program p;\n");
  EXPECT_TRUE(files_.FindFirst("Sub/Inc.pas").has_value());
  EXPECT_TRUE(files_.IsPathArgument("prog.pas"));
  // A name that no other spelling matches needs no folder either.
  EXPECT_FALSE(files_.IsPathArgument("-"));
  EXPECT_FALSE(files_.FileExists("1.2"));
  EXPECT_EQ(files_.Folders().FoldersHeld(), 0u);
  // No entry has this spelling and its letters could match in another case, so the working folder
  // has to be read, and the count goes from 0 to 1.
  EXPECT_TRUE(files_.FileExists("PROG.PAS"));
  EXPECT_EQ(files_.Folders().FoldersHeld(), 1u);
}

TEST_F(PosixFileSystemTest, EverySpellingOfAFolderSharesOneCopy) {
  for (const char* name : {"SUB/INC.PAS", "sub/./INC.PAS", "./Sub/../SUB/INC.PAS",
                           "Sub/././/inc.PAS", "SUB/../sub/INC.pas"}) {
    EXPECT_EQ(ReadWhole(*files_.OpenRead(name)), "{ include }\n") << name;
  }
  // The lookups reach one folder through different prefixes: SUB is sought under an empty prefix
  // in the first name and under "./Sub/../" in the third. Holding a copy for each prefix would
  // give more than two.
  EXPECT_EQ(files_.Folders().FoldersHeld(), 2u);  // the working folder and Sub
}

TEST_F(PosixFileSystemTest, OnlyRegularFilesAreOpenedAsInputs) {
  ASSERT_EQ(mkfifo("pipe.pas", 0644), 0);
  // A FIFO opened for reading would show as an open on its watch.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, "pipe.pas", IN_OPEN), 0);
  EXPECT_FALSE(files_.FileExists("pipe.pas"));
  EXPECT_FALSE(files_.FileExists("PIPE.PAS"));
  EXPECT_FALSE(files_.FindFirst("pipe.pas").has_value());
  try {
    files_.OpenRead("pipe.pas");
    FAIL() << "a FIFO was opened as an input";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.message, "Cannot open pipe.pas: Not a regular file");
  }
  char events[256];
  // The watch does not block, so a read with no event queued fails at once; a negative result
  // means that none of the calls above opened the FIFO.
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the FIFO was opened";
  close(watch);
  // Both names are character devices, and IsReadableKind lets only the null device through.
  // Opening ptmx would allocate a pseudo-terminal, so it must be turned down before the open.
  EXPECT_FALSE(files_.FileExists("/dev/./ptmx"));
  EXPECT_TRUE(files_.FileExists("/dev/./null"));
}

}  // namespace
}  // namespace quillmark
