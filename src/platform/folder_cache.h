#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/upper_table.h"

namespace quillmark {

/// The entries of the folders that names are matched in without regard to case. A folder is
/// read once and kept under its device and inode, so that every spelling of it ("big",
/// "big/./", "big/../big") shares one copy. What is kept is bounded: the folders used least
/// recently are dropped once the entries pass the byte bound; the folder just read is kept
/// even when it alone is larger.
class FolderCache {
 public:
  /// The estimated memory of the entries kept, names and table overhead included.
  static constexpr size_t kDefaultByteBound = size_t{64} << 20;

  enum class Found {
    kExact,    ///< an entry has this very spelling
    kOther,    ///< no entry has this spelling; `match` is the one that equals it without case
    kMissing,  ///< no entry equals it, whatever the case
    kUnknown,  ///< the folder is not known here (Cached), or cannot be read (Read)
  };

  explicit FolderCache(const UpperTable& upper, size_t byte_bound = kDefaultByteBound);

  /// How `component` is found in `folder` ("" the working folder, else ending in "/") when
  /// that folder has been read; kUnknown when it has not. Reads no folder.
  Found Cached(const std::string& folder, std::string_view component, std::string& match);
  /// The same, reading the folder first when it is not kept yet.
  Found Read(const std::string& folder, std::string_view component, std::string& match);
  /// True when no other spelling equals `component` without regard to case ("-", "1.2"):
  /// then no folder need be read to look for it.
  bool MatchesOnlyItself(std::string_view component) const;
  /// Forgets every folder, so that entries made since are seen.
  void Clear();

  size_t BytesHeld() const { return bytes_held_; }
  size_t FoldersHeld() const { return folders_.size(); }

 private:
  struct Key {
    uint64_t device;
    uint64_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const { return key.device * 0x9E3779B97F4A7C15u ^ key.inode; }
  };
  struct Folder {
    /// Upper-cased name to the entry that equals it, the first in byte order.
    std::unordered_map<std::string, std::string> by_upper;
    /// Every entry that shares its upper-cased form with another (rare: "a.pas", "A.PAS").
    std::unordered_set<std::string> twins;
    size_t bytes = 0;
    std::list<Key>::iterator recent;
  };

  Found Look(const Folder& folder, std::string_view component, std::string& match) const;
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
};

}  // namespace quillmark
