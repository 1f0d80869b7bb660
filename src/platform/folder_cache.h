#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/upper_table.h"

namespace quillmark {

/// The entries of the folders that names are matched in without regard to case. A folder is
/// read once and kept under its device and inode, so that every spelling of it ("big",
/// "big/./", "big/../big") shares one copy. What is kept is bounded: the folders used least
/// recently are dropped once the entries pass the byte bound. A folder is kept compactly, its
/// names one after another and a sorted table of their hashes (some 16 bytes an entry beside
/// the name), as long as it takes at most half the bound; a larger one keeps the hashes
/// alone, which tell at once that most names are not there, and is read again, keeping only
/// what matches, for a name that may be there; one whose hashes pass half the bound too
/// keeps nothing but the answers found. So a folder of millions of entries holds little.
class FolderCache {
 public:
  /// The memory of the entries kept.
  static constexpr size_t kDefaultByteBound = size_t{64} << 20;

  enum class Found {
    kExact,    ///< an entry has this very spelling
    kOther,    ///< no entry has this spelling; `match` is the one that equals it without case
    kMissing,  ///< no entry equals it, whatever the case
    kUnknown,  ///< the folder is not known here (Cached), or cannot be read (Read)
  };

  explicit FolderCache(const UpperTable& upper, size_t byte_bound = kDefaultByteBound);

  /// How `component` is found in `folder` ("" the working folder, else ending in "/") when
  /// what is kept of that folder tells; kUnknown when it does not. Reads no folder.
  Found Cached(const std::string& folder, std::string_view component, std::string& match);
  /// The same, reading the folder when what is kept does not tell.
  Found Read(const std::string& folder, std::string_view component, std::string& match);
  /// True when no other spelling equals `component` without regard to case ("-", "1.2"):
  /// then no folder need be read to look for it.
  bool MatchesOnlyItself(std::string_view component) const;
  /// Forgets every folder, so that entries made since are seen.
  void Clear();

  size_t BytesHeld() const { return bytes_held_; }
  size_t FoldersHeld() const { return folders_.size(); }
  /// The times a folder too large to keep has been read again to look for a name.
  size_t Rereads() const { return rereads_; }

 private:
  struct Key {
    uint64_t device;
    uint64_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const { return key.device * 0x9E3779B97F4A7C15u ^ key.inode; }
  };
  /// An entry kept: the hash of its upper-cased name and where its name lies in `names`.
  struct Entry {
    uint64_t hash;
    uint32_t offset;
    uint32_t length;
  };
  /// A name's answer in a folder not kept whole: kExact, kOther with its match, or kMissing.
  struct Answer {
    Found found;
    std::string match;
  };
  enum class Kept : uint8_t {
    kWhole,    ///< every entry, by `names` and `entries`
    kHashes,   ///< the sorted hashes of the upper-cased names of all entries, and answers
    kAnswers,  ///< the answers alone
  };
  struct Folder {
    Kept kept = Kept::kWhole;
    std::string names;
    std::vector<Entry> entries;  // sorted by hash
    std::vector<uint64_t> hashes;
    std::unordered_map<std::string, Answer> answers;  // by the spelling asked for
    size_t bytes = 0;
    std::list<Key>::iterator recent;
  };

  /// The answer from what is kept of the folder; kUnknown when only reading it can tell.
  Found Look(const Folder& folder, std::string_view component, std::string& match) const;
  /// Reads the folder for the entries that equal `component` without regard to case.
  Found Scan(const std::string& folder, std::string_view component, std::string& match);
  void Remember(Folder& folder, std::string_view component, Found found, const std::string& match);
  bool EqualWithoutCase(std::string_view a, std::string_view b) const;
  uint64_t UpperHash(std::string_view name) const;
  Folder* Known(const std::string& folder);
  Folder* Load(const std::string& folder);
  void Touch(Folder& folder);
  void RememberSpelling(const std::string& folder, Key key);

  const UpperTable& upper_;
  size_t byte_bound_;
  std::array<bool, 256> caseless_;  // bytes that no other byte equals without regard to case
  std::unordered_map<Key, Folder, KeyHash> folders_;
  std::list<Key> recent_;  // most recently used first
  /// Spellings already traced to their folder, so that a known spelling costs no system call.
  std::unordered_map<std::string, Key> spellings_;
  size_t bytes_held_ = 0;
  size_t rereads_ = 0;
};

}  // namespace quillmark
