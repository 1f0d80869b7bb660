/*
 * Answers whether a folder holds a name, exactly or in another case, from directory listings kept
 * in memory. Cached and Read both trace the folder's spelling to its device and inode through
 * Known; only Read goes on to Load when that fails. Each folder in folders_ has one key in recent_
 * and its bytes counted in bytes_held_, so the three must change together. Entries are not
 * refreshed: changes on disk stay unseen until the folder is dropped or Clear is called.
 */
#include "platform/folder_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace quillmark {
namespace {

/// Spellings kept at most; past this they are all forgotten and traced again when used.
constexpr size_t kSpellingBound = 4096;

/// What one entry costs in the tables: two strings and a hash node, with the names' bytes.
size_t EntryBytes(const std::string& name) { return 96 + 2 * name.size(); }

// The empty spelling means the working folder, but open("") fails, so "." stands in for it.
const char* OpenName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

}  // namespace

FolderCache::FolderCache(const UpperTable& upper, size_t byte_bound)
    : upper_(upper), byte_bound_(byte_bound) {
  // Counts how many bytes share each upper-cased form. If "a" and "A" both map to "A", that count
  // is 2 and neither is caseless; a byte alone in its form counts 1.
  std::array<int, 256> sharing{};
  for (int c = 0; c < 256; ++c) ++sharing[upper.UpCaseChar(static_cast<unsigned char>(c))];
  for (int c = 0; c < 256; ++c) {
    caseless_[static_cast<size_t>(c)] =
        sharing[upper.UpCaseChar(static_cast<unsigned char>(c))] == 1;
  }
}

bool FolderCache::MatchesOnlyItself(std::string_view component) const {
  for (char c : component) {
    if (!caseless_[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

FolderCache::Found FolderCache::Look(const Folder& folder, std::string_view component,
                                     std::string& match) const {
  auto found = folder.by_upper.find(upper_.UpperStr(component));
  if (found == folder.by_upper.end()) return Found::kMissing;
  // by_upper keeps one spelling per form, so twins must be asked too: with "A.PAS" and "a.pas"
  // present the slot holds "A.PAS", yet "a.pas" is also an exact match.
  if (found->second == component || folder.twins.contains(std::string(component))) {
    return Found::kExact;
  }
  match = found->second;
  return Found::kOther;
}

FolderCache::Found FolderCache::Cached(const std::string& folder, std::string_view component,
                                       std::string& match) {
  Folder* known = Known(folder);
  return known ? Look(*known, component, match) : Found::kUnknown;
}

FolderCache::Found FolderCache::Read(const std::string& folder, std::string_view component,
                                     std::string& match) {
  Folder* known = Known(folder);
  if (!known) known = Load(folder);
  return known ? Look(*known, component, match) : Found::kUnknown;
}

void FolderCache::Clear() {
  folders_.clear();
  recent_.clear();
  spellings_.clear();
  bytes_held_ = 0;
}

FolderCache::Folder* FolderCache::Known(const std::string& folder) {
  auto spelling = spellings_.find(folder);
  if (spelling == spellings_.end()) return nullptr;
  // A spelling can outlive its folder, which may have been dropped for room; the caller then sees
  // it as not read.
  auto found = folders_.find(spelling->second);
  if (found == folders_.end()) return nullptr;
  Touch(found->second);
  return &found->second;
}

// splice relinks the node without invalidating iterators, so folder.recent stays good.
void FolderCache::Touch(Folder& folder) { recent_.splice(recent_.begin(), recent_, folder.recent); }

void FolderCache::RememberSpelling(const std::string& folder, Key key) {
  if (spellings_.size() >= kSpellingBound) spellings_.clear();
  spellings_[folder] = key;
}

FolderCache::Folder* FolderCache::Load(const std::string& folder) {
  int fd = open(OpenName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return nullptr;
  }
  Key key{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  if (auto found = folders_.find(key); found != folders_.end()) {
    // Another spelling of a folder already read.
    close(fd);
    RememberSpelling(folder, key);
    Touch(found->second);
    return &found->second;
  }
  // On success the stream takes over fd and closedir closes it; on failure fd must still be closed
  // here.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return nullptr;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  Folder entries;
  bool any_shared = false;
  for (const std::string& name : names) {
    entries.bytes += EntryBytes(name);
    // Several entries may match one name; the first in byte order is taken, so that the
    // choice does not depend on the folder's order.
    auto [slot, added] = entries.by_upper.try_emplace(upper_.UpperStr(name), name);
    if (!added) {
      any_shared = true;
      if (name < slot->second) slot->second = name;
    }
  }
  if (any_shared) {
    std::unordered_map<std::string, int> members;
    for (const std::string& name : names) ++members[upper_.UpperStr(name)];
    for (std::string& name : names) {
      // The count is looked up before the name is moved from, and names is not used afterwards.
      if (members[upper_.UpperStr(name)] > 1) entries.twins.insert(std::move(name));
    }
  }

  // Room for the new folder: the least recently used go first; the new one stays regardless.
  while (!recent_.empty() && bytes_held_ + entries.bytes > byte_bound_) {
    // The bytes are subtracted while the entry still exists. With a bound of 250 and folders of
    // 100, a third load drops one: 200 + 100 is too much, 100 + 100 fits.
    auto oldest = folders_.find(recent_.back());
    bytes_held_ -= oldest->second.bytes;
    folders_.erase(oldest);
    recent_.pop_back();
  }
  recent_.push_front(key);
  entries.recent = recent_.begin();
  bytes_held_ += entries.bytes;
  RememberSpelling(folder, key);
  return &folders_.emplace(key, std::move(entries)).first->second;
}

}  // namespace quillmark
