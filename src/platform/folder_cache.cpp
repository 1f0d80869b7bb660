/*
 * Tells whether a folder holds a name, ignoring case, while keeping what it reads within a byte
 * budget. Cached answers from memory alone; Read loads the folder when needed and scans it again
 * where the kept form cannot decide. Spellings of a path lead to a device and inode key, and the
 * key to the folder, so that several spellings share one copy. A folder is kept as all its names,
 * as hashes of them, or as just the answers already found, depending on its size. The recency list
 * decides which folder goes first when room is needed.
 */
#include "platform/folder_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace quillmark {
namespace {

/// Spellings kept at most; past this they are all forgotten and traced again when used.
constexpr size_t kSpellingBound = 4096;
/// Answers kept for one folder not kept whole, and what one costs about.
constexpr size_t kAnswerBound = 4096;
// An estimate, charged when an answer is added and taken back when answers are dropped; both sides
// must use the same figure.
constexpr size_t kAnswerBytes = 160;

// An empty folder name stands for the current directory.
const char* OpenName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

}  // namespace

FolderCache::FolderCache(const UpperTable& upper, size_t byte_bound)
    : upper_(upper), byte_bound_(byte_bound) {
  // Counts how many bytes share each upper-case form. With a table that maps "a" to "A", both
  // count 2 and are not caseless, while a digit that nothing else maps to counts 1 and is.
  std::array<int, 256> sharing{};
  for (int c = 0; c < 256; ++c) ++sharing[upper.UpCaseChar(static_cast<unsigned char>(c))];
  for (int c = 0; c < 256; ++c) {
    caseless_[static_cast<size_t>(c)] =
        sharing[upper.UpCaseChar(static_cast<unsigned char>(c))] == 1;
  }
}

// True when no other spelling can equal the component without case, which holds for an empty one
// too.
bool FolderCache::MatchesOnlyItself(std::string_view component) const {
  for (char c : component) {
    if (!caseless_[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

bool FolderCache::EqualWithoutCase(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper_.UpCaseChar(static_cast<unsigned char>(a[i])) !=
        upper_.UpCaseChar(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Names equal without case get the same hash, so a search by hash cannot miss one. Different names
// may collide, which is why a match is still compared byte by byte.
uint64_t FolderCache::UpperHash(std::string_view name) const {
  // FNV-1a over the upper-cased bytes.
  uint64_t hash = 0xcbf29ce484222325u;
  for (char c : name) {
    hash ^= upper_.UpCaseChar(static_cast<unsigned char>(c));
    hash *= 0x100000001b3u;
  }
  return hash;
}

// Answers from the kept form alone, without touching the disk. `match` is set just for kOther, to
// the spelling the folder really holds.
FolderCache::Found FolderCache::Look(const Folder& folder, std::string_view component,
                                     std::string& match) const {
  const uint64_t hash = UpperHash(component);
  if (folder.kept == Kept::kWhole) {
    // Several entries may equal the name without case ("a.pas", "A.PAS"): the one spelled
    // alike is exact, else the first in byte order is taken, whatever the folder's order.
    auto entry = std::lower_bound(folder.entries.begin(), folder.entries.end(), hash,
                                  [](const Entry& e, uint64_t h) { return e.hash < h; });
    std::string_view first;
    for (; entry != folder.entries.end() && entry->hash == hash; ++entry) {
      std::string_view name(folder.names.data() + entry->offset, entry->length);
      if (!EqualWithoutCase(name, component)) continue;
      if (name == component) return Found::kExact;
      if (first.empty() || name < first) first = name;
    }
    // An empty `first` can mean "none" because directory entries have no empty names.
    if (first.empty()) return Found::kMissing;
    match = first;
    return Found::kOther;
  }
  // An absent hash proves the name missing. A present one proves nothing, as it may be a collision
  // and does not give the spelling, so the remembered answers are asked next.
  if (folder.kept == Kept::kHashes &&
      !std::binary_search(folder.hashes.begin(), folder.hashes.end(), hash)) {
    return Found::kMissing;
  }
  auto answer = folder.answers.find(std::string(component));
  if (answer == folder.answers.end()) return Found::kUnknown;
  if (answer->second.found == Found::kOther) match = answer->second.match;
  return answer->second.found;
}

// Gives kUnknown when the folder is not held or its form cannot decide.
FolderCache::Found FolderCache::Cached(const std::string& folder, std::string_view component,
                                       std::string& match) {
  Folder* known = Known(folder);
  return known ? Look(*known, component, match) : Found::kUnknown;
}

FolderCache::Found FolderCache::Read(const std::string& folder, std::string_view component,
                                     std::string& match) {
  Folder* known = Known(folder);
  if (!known) known = Load(folder);
  if (!known) return Found::kUnknown;
  Found found = Look(*known, component, match);
  if (found != Found::kUnknown) return found;
  // Reached for folders kept as hashes or answers. A scan that could not open the folder is not
  // remembered, so the next call tries again.
  found = Scan(folder, component, match);
  if (found != Found::kUnknown) Remember(*known, component, found, match);
  return found;
}

// Follows the same rule as Look: the exact spelling wins, else the first in byte order. With
// "A.PAS" and "a.pas" present, "A.pas" gives "A.PAS", since capitals sort lower.
FolderCache::Found FolderCache::Scan(const std::string& folder, std::string_view component,
                                     std::string& match) {
  DIR* dir = opendir(OpenName(folder));
  if (dir == nullptr) return Found::kUnknown;
  ++rereads_;
  bool exact = false;
  std::string first;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!EqualWithoutCase(name, component)) continue;
    if (name == component) exact = true;
    if (first.empty() || name < first) first = name;
  }
  closedir(dir);
  if (exact) return Found::kExact;
  if (first.empty()) return Found::kMissing;
  match = std::move(first);
  return Found::kOther;
}

// The total and the folder's own count move together, because eviction later subtracts the
// folder's count from the total.
void FolderCache::Remember(Folder& folder, std::string_view component, Found found,
                           const std::string& match) {
  // Bounded like the spellings: past the bound the answers are found again when asked.
  if (folder.answers.size() >= kAnswerBound) {
    bytes_held_ -= folder.answers.size() * kAnswerBytes;
    folder.bytes -= folder.answers.size() * kAnswerBytes;
    folder.answers.clear();
  }
  folder.answers.emplace(std::string(component),
                         Answer{found, found == Found::kOther ? match : std::string()});
  bytes_held_ += kAnswerBytes;
  folder.bytes += kAnswerBytes;
}

void FolderCache::Clear() {
  folders_.clear();
  recent_.clear();
  spellings_.clear();
  bytes_held_ = 0;
}

// A spelling can outlive its folder, since eviction leaves it in place; the second lookup then
// fails and the caller loads again.
FolderCache::Folder* FolderCache::Known(const std::string& folder) {
  auto spelling = spellings_.find(folder);
  if (spelling == spellings_.end()) return nullptr;
  auto found = folders_.find(spelling->second);
  if (found == folders_.end()) return nullptr;
  Touch(found->second);
  return &found->second;
}

// Splicing moves the list node without invalidating the iterator the folder stores.
void FolderCache::Touch(Folder& folder) { recent_.splice(recent_.begin(), recent_, folder.recent); }

void FolderCache::RememberSpelling(const std::string& folder, Key key) {
  if (spellings_.size() >= kSpellingBound) spellings_.clear();
  spellings_[folder] = key;
}

// Gives the folder, read now or already held under another spelling, or nullptr when it cannot be
// opened. The pointer lasts until a later Load evicts the folder or Clear drops it.
FolderCache::Folder* FolderCache::Load(const std::string& folder) {
  int fd = open(OpenName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return nullptr;
  }
  // Taken from the open descriptor, so the key belongs to the very folder read below, even if the
  // path changes meanwhile.
  Key key{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  if (auto found = folders_.find(key); found != folders_.end()) {
    // Another spelling of a folder already read.
    close(fd);
    RememberSpelling(folder, key);
    Touch(found->second);
    return &found->second;
  }
  // From here the stream owns the descriptor, and closedir closes both; just a failed fdopendir
  // leaves it to be closed here.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return nullptr;
  }
  // Read as a stream, each form given up as soon as it passes half the bound, so that no
  // folder is ever held in memory whole beyond that.
  const size_t half_bound = byte_bound_ / 2;
  Folder entries;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    uint64_t hash = UpperHash(name);
    if (entries.kept == Kept::kWhole) {
      entries.entries.push_back(Entry{hash, static_cast<uint32_t>(entries.names.size()),
                                      static_cast<uint32_t>(name.size())});
      entries.names += name;
      // Capacity is measured rather than size, since that is the memory really taken.
      if (entries.names.capacity() + entries.entries.capacity() * sizeof(Entry) > half_bound) {
        entries.kept = Kept::kHashes;
        entries.hashes.reserve(entries.entries.size() * 2);
        // The hashes of the names read so far carry over, so the directory need not be started
        // again.
        for (const Entry& kept : entries.entries) entries.hashes.push_back(kept.hash);
        // Swapping with an empty temporary frees the memory, which clear() need not do.
        std::string().swap(entries.names);
        std::vector<Entry>().swap(entries.entries);
      }
    } else if (entries.kept == Kept::kHashes) {
      entries.hashes.push_back(hash);
      if (entries.hashes.capacity() * sizeof(uint64_t) > half_bound) {
        entries.kept = Kept::kAnswers;
        std::vector<uint64_t>().swap(entries.hashes);
      }
    }
  }
  closedir(dir);
  if (entries.kept == Kept::kWhole) {
    // Look searches by hash with lower_bound and needs this order; entries of equal hash may stand
    // in any order.
    std::sort(entries.entries.begin(), entries.entries.end(),
              [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    entries.names.shrink_to_fit();
    entries.entries.shrink_to_fit();
  } else if (entries.kept == Kept::kHashes) {
    std::sort(entries.hashes.begin(), entries.hashes.end());
    entries.hashes.erase(std::unique(entries.hashes.begin(), entries.hashes.end()),
                         entries.hashes.end());
    entries.hashes.shrink_to_fit();
  }
  entries.bytes = entries.names.capacity() + entries.entries.capacity() * sizeof(Entry) +
                  entries.hashes.capacity() * sizeof(uint64_t);

  // Room for the new folder: the least recently used go first.
  while (!recent_.empty() && bytes_held_ + entries.bytes > byte_bound_) {
    auto oldest = folders_.find(recent_.back());
    // Includes the answers remembered since the folder was loaded.
    bytes_held_ -= oldest->second.bytes;
    folders_.erase(oldest);
    recent_.pop_back();
  }
  recent_.push_front(key);
  // Stays valid through the move below, as it points into the list and not into the folder.
  entries.recent = recent_.begin();
  bytes_held_ += entries.bytes;
  RememberSpelling(folder, key);
  return &folders_.emplace(key, std::move(entries)).first->second;
}

}  // namespace quillmark
