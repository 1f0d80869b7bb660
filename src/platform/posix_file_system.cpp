#include "platform/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/path_names.h"
#include "platform/device_names.h"
#include "platform/fd_streams.h"
#include "platform/listing_file.h"
#include "platform/local_time.h"
#include "platform/null_device.h"
#include "platform/program_exit.h"
#include "platform/spooler.h"
#include "platform/staged_listing.h"

namespace quillmark {
namespace {

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

/// What may be opened as an input: a regular file, or the null device (an empty file).
bool IsReadableKind(const struct stat& info) { return S_ISREG(info.st_mode) || IsNullDevice(info); }

}  // namespace

std::string PosixFileSystem::Resolve(std::string_view name, bool for_create) const {
  bool missing;
  return ResolveFound(name, for_create, missing);
}

std::string PosixFileSystem::ResolveFound(std::string_view name, bool for_create,
                                          bool& missing) const {
  missing = false;
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return path;
  std::string resolved = path.front() == '/' ? "/" : "";
  std::vector<std::string_view> components = SplitComponents(path);
  for (size_t i = 0; i < components.size(); ++i) {
    std::string_view component = components[i];
    bool last = i + 1 == components.size();
    FolderCache::Found found = FolderCache::Found::kExact;
    std::string match;
    if (component != "." && component != "..") {
      // A folder already read answers at once; otherwise the name as written is asked
      // for first, and the folder is read only when no entry has that spelling. So a
      // folder that may be searched but not read still finds it.
      found = folders_.Cached(resolved, component, match);
      if (found == FolderCache::Found::kUnknown) {
        if (Exists(resolved + std::string(component))) {
          found = FolderCache::Found::kExact;
        } else if (folders_.MatchesOnlyItself(component)) {
          found = FolderCache::Found::kMissing;
        } else {
          found = folders_.Read(resolved, component, match);
        }
      }
    }
    if (last) missing = found == FolderCache::Found::kMissing;
    if (found == FolderCache::Found::kOther) {
      resolved += match;
    } else if (found != FolderCache::Found::kExact && last && for_create) {
      // A new file is named as the settings upper-case it, in lower case.
      std::string lower = upper_.UpperStr(component);
      for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      resolved += lower;
    } else {
      resolved += component;
    }
    if (!last) resolved += '/';
  }
  return resolved;
}

bool PosixFileSystem::FileExists(std::string_view name) {
  ListingTarget device = DeviceTarget(name, upper_);
  if (device == ListingTarget::kNull) return true;
  if (device != ListingTarget::kFile) return false;
  bool missing;
  std::string path = ResolveFound(name, false, missing);
  // The listing counts as there before it takes its place, so that OpenRead refuses it.
  if (outputs_.HoldsPath(path)) return true;
  // The folder was read and has no such entry: no need to ask the system again.
  if (missing) return false;
  // Only a regular file or the null device is opened: opening some devices does things.
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !IsReadableKind(info)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  bool usable = fstat(fd, &info) == 0 && IsReadableKind(info);
  close(fd);
  return usable;
}

std::optional<DirEntry> PosixFileSystem::FindFirst(std::string_view name) {
  if (DeviceTarget(name, upper_) != ListingTarget::kFile) return std::nullopt;
  std::string path = Resolve(name);
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return DirEntry{std::string(FileNamePart(path)), LocalDateTime(info.st_mtime)};
}

std::unique_ptr<ByteSource> PosixFileSystem::OpenRead(std::string_view name) {
  if (DeviceTarget(name, upper_) == ListingTarget::kNull) return MakeEmptySource();
  std::string path = Resolve(name);
  if (outputs_.HoldsPath(path)) throw InputIsOutput{path};
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    throw IoFailure{"Cannot open " + path + ": " + strerror(errno), kExitIoError};
  }
  if (!IsReadableKind(info)) {
    throw IoFailure{"Cannot open " + path + ": Not a regular file", kExitIoError};
  }
  if (outputs_.HoldsFile(info)) throw InputIsOutput{path};
  // Without waiting, in case the name came to mean a FIFO since it was tested.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    throw IoFailure{"Cannot open " + path + ": " + strerror(errno), kExitIoError};
  }
  // Asked again of the file opened, which the name may have come to mean since.
  if (fstat(fd, &info) != 0 || !IsReadableKind(info)) {
    close(fd);
    throw IoFailure{"Cannot open " + path + ": Not a regular file", kExitIoError};
  }
  if (outputs_.HoldsFile(info)) {
    close(fd);
    throw InputIsOutput{path};
  }
  return MakeFdSource(fd, path);
}

ListingTarget PosixFileSystem::ClassifyListing(std::string_view name) {
  return DeviceTarget(name, upper_);
}

NameKind PosixFileSystem::KindOf(std::string_view name) {
  ListingTarget device = DeviceTarget(name, upper_);
  if (device == ListingTarget::kNull) return NameKind::kFile;
  if (device != ListingTarget::kFile) return NameKind::kNotAFile;
  struct stat info;
  if (stat(Resolve(name).c_str(), &info) != 0) {
    return errno == EACCES ? NameKind::kDenied : NameKind::kNothing;
  }
  if (S_ISDIR(info.st_mode)) return NameKind::kFolder;
  if (!IsReadableKind(info)) return NameKind::kNotAFile;
  return FileExists(name) ? NameKind::kFile : NameKind::kDenied;
}

OpenedListing PosixFileSystem::CreateListing(std::string_view name) {
  std::string temp_folder;
  if (const char* tmpdir = getenv("TMPDIR")) temp_folder = tmpdir;
  std::string stage_folder;
  switch (ClassifyListing(name)) {
    case ListingTarget::kNull:
      return OpenedListing{MakeNullSink(), ""};
    case ListingTarget::kStandardOutput: {
      // Standard output may be a file (">> m.pas"): then that file is no input, and it gets
      // the listing once it is complete, so that a run that stops leaves it as it was.
      outputs_.AddOpenFile(STDOUT_FILENO);
      struct stat info;
      if (fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
        int stage = MakeStageFile(temp_folder, stage_folder);
        if (stage >= 0) {
          outputs_.AddOpenFile(stage);
          return OpenedListing{
              MakeStagedSink(stage, "the listing's temporary file in " + stage_folder,
                             MakeCopyDelivery(STDOUT_FILENO, "standard output")),
              ""};
        }
      }
      return OpenedListing{MakeFdSink(STDOUT_FILENO, "standard output", false), ""};
    }
    case ListingTarget::kPrinter: {
      std::string spooler = FindSpooler();
      if (spooler.empty()) {
        return OpenedListing{nullptr, "Cannot print: neither lp nor lpr is on PATH"};
      }
      // The spooler gets the listing once it is complete: a run stopped on the way, even
      // by SIGKILL, hands it no partial job.
      int stage = MakeStageFile(temp_folder, stage_folder);
      if (stage < 0) {
        std::unique_ptr<ByteSink> sink = MakeSpoolerSink(&print_job_cancelled_);
        if (!sink) return OpenedListing{nullptr, "Cannot print: " + spooler + " does not start"};
        return OpenedListing{std::move(sink), ""};
      }
      return OpenedListing{MakeStagedSink(stage, "the listing's temporary file in " + stage_folder,
                                          MakeSpoolerDelivery(spooler, &print_job_cancelled_)),
                           ""};
    }
    case ListingTarget::kFile:
      break;
  }
  std::string path = Resolve(name, true);
  // Later lookups must see the listing once it has taken its place.
  return OpenListingFile(path, std::string(name), temp_folder, outputs_,
                         [this](ListingPlacement placement) {
                           folders_.Clear();
                           copied_into_place_ = placement == ListingPlacement::kCopiedIn;
                         });
}

bool PosixFileSystem::SameFile(std::string_view first, std::string_view second) {
  struct stat a;
  struct stat b;
  return stat(Resolve(first).c_str(), &a) == 0 && stat(Resolve(second, true).c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool PosixFileSystem::IsPathArgument(std::string_view argument) {
  if (argument.empty()) return false;
  // An argument that begins with "/" is looked up as typed, so that an option such as
  // /LIB:OFF is never taken for a path through a case-insensitive match.
  bool absolute = argument.front() == '/';
  auto lookup = [&](std::string_view name) { return absolute ? std::string(name) : Resolve(name); };
  struct stat info;
  if (stat(lookup(argument).c_str(), &info) == 0) return true;
  size_t slash = argument.rfind('/');
  if (slash == std::string_view::npos) return false;
  std::string_view directory = argument.substr(0, slash);
  // The root alone ("/L:OFF", "//L:OFF") makes no path of an option.
  if (directory.find_first_not_of('/') == std::string_view::npos) return false;
  return stat(lookup(directory).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace quillmark
