#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/identifier_name.h"
#include "platform/run_threads.h"
#include "xref/malloc_buffer.h"
#include "xref/sorted_ids.h"
#include "xref/symbol_arena.h"

namespace quillmark {

/// Every distinct name of the run: the dialect's reserved words, entered first and flagged,
/// and the identifiers with the lines on which they occur. Names are found through a hash
/// table, so no order of entry makes a lookup slow; the report sorts them once.
/// Line references are stored as variable-length deltas, a byte or two per reference.
class SymbolTable {
 public:
  /// Scanning goes on only while more than this is left of the budget.
  static constexpr int64_t kReserve = 100;
  /// The highest line number recorded: lines are kept in 32 bits.
  static constexpr int64_t kLastLine = UINT32_MAX;

  /// The most shards a table is split into.
  static constexpr int kMaxShards = 4;

  /// `budget`: the bytes that nodes, names and references may take in all. `marks`: each
  /// reference also tells whether the name is declared on its line (Add with `declared`).
  /// `shards`: the parts that the names are split into by their hash (at most kMaxShards,
  /// rounded down to a power of two), each with a lookup and storage of its own, so that
  /// names of different shards can be entered side by side (AddLinesBeside). The split
  /// changes no figure and no result.
  explicit SymbolTable(int64_t budget, bool marks = false, int shards = 1);

  /// Enters a reserved word of the dialect: flagged, it records no lines and is not listed.
  void AddReserved(std::string_view word);
  /// Where the next name may be written before Add, so that Add need not copy it: kNameRoom
  /// bytes, valid until the next call of Add.
  char* NameRoom();
  /// Records that the identifier `name` (at most kNameCapacity characters, whose HashName is
  /// `hash`) occurs on `line`. Lines arrive in increasing order; a line already recorded last
  /// is not recorded again. Identifiers are entered a few calls later, in the order added, so
  /// that the memory of their lookups can be fetched meanwhile; Flush enters the rest.
  /// `declared`, in a table with marks: the occurrence declares the name; a line recorded
  /// once is marked when any of its occurrences declares it.
  void Add(std::string_view name, uint32_t hash, uint32_t line, bool declared = false);
  /// Add for a name written "&NAME": recorded also when it is a reserved word, which is then
  /// listed with the lines where it is so written (and only those).
  void AddEscaped(std::string_view name, uint32_t hash, uint32_t line, bool declared = false);
  /// Records that the identifier occurs on each of `lines`, in increasing order, as Add of
  /// it for each line in turn would, without looking at the budget between them: for a scan
  /// that has gathered a name's lines over a stretch of source whose cost is known to fit
  /// (at most MaxEntryCost for each occurrence). The name is followed by at least 8 readable
  /// bytes, as in a room. `hint`: from PrefetchEntry, or 0.
  void AddLines(std::string_view name, uint32_t hash, std::span<const uint32_t> lines,
                uint32_t hint = 0);
  /// The shards, and the shard of a name by its hash.
  size_t ShardCount() const { return shard_mask_ + 1; }
  size_t ShardOf(uint32_t hash) const { return (hash >> kShardShift) & shard_mask_; }
  /// AddLines on one of several threads that enter side by side, each the names of shards
  /// of its own: nothing may wait to be entered (Flush), and nothing but AddLinesBeside of
  /// other shards' names may be called meanwhile.
  void AddLinesBeside(std::string_view name, uint32_t hash, std::span<const uint32_t> lines,
                      uint32_t hint = 0);
  /// Add, or AddEscaped when `escaped`, of one occurrence, as AddLinesBeside is called. The
  /// name is followed by at least 8 readable bytes.
  void AddBeside(std::string_view name, uint32_t hash, uint32_t line, bool escaped);
  /// The most that entering one occurrence of a name of `length` can add to BytesUsed.
  static constexpr int64_t MaxEntryCost(size_t length) {
    return 128 + static_cast<int64_t>(length);
  }
  /// Asks the processor to fetch what a lookup of the hash will read first (its slot).
  void Prefetch(uint32_t hash) const {
    const Shard& shard = shards_[ShardOf(hash)];
    __builtin_prefetch(&shard.slots.get()[hash & shard.slot_mask]);
  }
  /// Once the slot is at hand: fetches the entry of the first slot whose tag the hash shares
  /// (the first slot looked at is often another's) and returns it as a hint for a lookup, or
  /// 0. The result must be used: a search whose only effect is a prefetch is dropped by the
  /// compiler.
  uint32_t PrefetchEntry(uint32_t hash) const {
    const uint32_t tag = SlotTag(hash);
    const Shard& shard = shards_[ShardOf(hash)];
    for (size_t slot = hash & shard.slot_mask;; slot = (slot + 1) & shard.slot_mask) {
      uint32_t entry = shard.slots.get()[slot];
      if (entry == 0) return 0;
      if ((entry & kTagMask) == tag) {
        uint32_t id = entry & ~kTagMask;
        __builtin_prefetch(entries_.At(id));
        return id;
      }
    }
  }
  /// Add for any name: cut to kNameCapacity characters and hashed here.
  void Add(std::string_view name, uint32_t line) {
    if (name.size() > kNameCapacity) name = name.substr(0, kNameCapacity);
    Add(name, HashName(name), line);
  }
  /// Enters every identifier still waiting. The figures, the names and their lines below
  /// count what has been entered.
  void Flush();
  /// Ends the entering: enters what waits and frees what only the entering needs, the
  /// lookup of names by their hash, before the report needs memory of its own. Nothing may
  /// be added after.
  void FinishEntering();
  /// True when no more than the reserve is left of the budget: the scan is to stop. Exact at
  /// every moment, also while identifiers are waiting.
  bool Overflowed() const { return Free() <= kReserve; }

  int64_t IdentifierCount() const {
    int64_t count = 0;
    for (size_t k = 0; k <= shard_mask_; ++k) count += shards_[k].identifier_count;
    return count;
  }
  /// Whether the references tell the lines where a name is declared.
  bool Marks() const { return marks_; }
  /// With marks: whether the identifier occurs anywhere but where it is declared.
  bool Used(uint32_t id) const { return (NodeAt(id).flags & kUsedFlag) != 0; }
  /// The bytes that nodes, names and references take now.
  int64_t BytesUsed() const {
    int64_t used = 0;
    for (size_t k = 0; k <= shard_mask_; ++k) used += shards_[k].bytes_used;
    return used;
  }
  /// What is left of the budget.
  int64_t Free() const { return budget_ - BytesUsed(); }

  /// The identifiers (not the reserved words) in byte order of their names, sorted side by
  /// side on the threads.
  SortedIds SortedIdentifiers(RunThreads& threads) const;
  SortedIds SortedIdentifiers() const {
    RunThreads one(1);
    return SortedIdentifiers(one);
  }
  std::string_view Name(uint32_t id) const;

  /// Ask the processor to fetch what Name(id), and (once the entry is at hand) Lines(id) will
  /// read first, for a walk over many entries. Change nothing.
  void PrefetchName(uint32_t id) const { __builtin_prefetch(entries_.At(id)); }
  void PrefetchLines(uint32_t id) const {
    // The tail, which is the first block too for most names, and leads to the first.
    uint32_t tail = NodeAt(id).tail;
    if (tail != SymbolArena::kNone) __builtin_prefetch(blocks_.At(tail));
  }

  /// Walks the lines of one identifier in increasing order.
  class LineCursor {
   public:
    /// Gives the next line and whether the name is declared on it (a table with marks).
    bool Next(uint32_t& line, bool& declared) {
      // The last byte of a reference holds six bits of its distance and the mark.
      uint32_t delta = 0;
      int shift = 0;
      uint8_t byte;
      for (;;) {
        if (at_ == end_ && !NextBlock()) return false;
        byte = *at_++;
        if ((byte & 0x80) == 0) break;
        delta |= static_cast<uint32_t>(byte & 0x7F) << shift;
        shift += 7;
      }
      delta |= static_cast<uint32_t>(byte & 0x3F) << shift;
      declared = (byte & kMarkBit) != 0;
      line_ += delta;
      line = line_;
      return true;
    }
    /// Gives the next line; false after the last. For a table without marks.
    bool Next(uint32_t& line) {
      uint32_t delta = 0;
      int shift = 0;
      uint8_t byte;
      do {
        if (at_ == end_ && !NextBlock()) return false;
        byte = *at_++;
        delta |= static_cast<uint32_t>(byte & 0x7F) << shift;
        shift += 7;
      } while ((byte & 0x80) != 0);
      line_ += delta;
      line = line_;
      return true;
    }

   private:
    friend class SymbolTable;
    LineCursor(const SymbolTable& table, uint32_t id);
    /// Moves to the data of the next block, and after the tail to the entry's own bytes;
    /// false after those.
    bool NextBlock();
    void EnterBlock(uint32_t block);

    const SymbolTable& table_;
    uint32_t block_;
    uint32_t block_class_ = 0;
    uint32_t tail_;
    uint32_t tail_used_;
    const uint8_t* recent_;  // the newest references, kept in the entry
    uint32_t recent_used_;
    bool recent_taken_ = false;
    const uint8_t* at_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint32_t line_ = 0;
  };
  LineCursor Lines(uint32_t id) const { return LineCursor(*this, id); }

 private:
  /// Identifiers waiting to be entered, so that the memory a lookup needs can be fetched
  /// meanwhile. They wait only while the budget cannot run low before they are all entered:
  /// the scan then stops at exactly the same identifier as when each is entered at once.
  static constexpr size_t kPendingDepth = 32;
  /// In a waiting identifier's length: the occurrence declares it.
  static constexpr uint32_t kDeclaredBit = 1u << 31;
  /// In the last byte of a reference of a table with marks: the name is declared on the line.
  static constexpr uint8_t kMarkBit = 0x40;
  /// In a node's flags: the name occurs where it is not declared.
  static constexpr uint8_t kUsedFlag = 1;
  /// In a node's flags: a reserved word that records the lines where it is written "&NAME".
  static constexpr uint8_t kListedFlag = 2;
  /// In a node's flags: a reserved word of the dialect.
  static constexpr uint8_t kReservedFlag = 4;
  /// A slot holds an entry's offset, which is a multiple of 4, and in its two low bits two
  /// bits of the name's hash: most slots of other names are passed over without reading
  /// their entries, and a slot takes four bytes, not eight with the whole hash.
  static constexpr uint32_t kTagMask = 3;
  static constexpr uint32_t SlotTag(uint32_t hash) { return hash >> 30; }
  /// The shard is told by the hash's bits below the tag's, above those that most lookups
  /// take their first slot from.
  static constexpr int kShardShift = 26;
  /// In a node's flags, from this bit on: the entry's shard.
  static constexpr int kShardFlagShift = 3;
  struct Pending {
    uint32_t hash;
    uint32_t line;
    uint32_t length;       // with kDeclaredBit when the occurrence declares the name
    uint32_t hint;         // from PrefetchEntry, or 0
    char name[kNameRoom];  // the last word is stored whole
  };

  /// Enters the name: a reserved word, or an identifier on `line` unless that is already its
  /// last line. `hint`: an entry that PrefetchEntry gave for the hash, or 0; used when it
  /// holds the name. The name lies in a room of kNameRoom bytes (see SameName).
  /// Returns the entry.
  uint32_t EnterHashed(std::string_view name, uint32_t hash, bool reserved, uint32_t line,
                       uint32_t hint = 0, bool declared = false);
  /// EnterHashed for a name that is not in the table yet; `slot` is the free one Find left.
  /// Returns the entry.
  // Out of line, as are the other rare steps: the path of a name met again stays small.
  [[gnu::noinline]] uint32_t EnterNew(std::string_view name, uint32_t hash, bool reserved,
                                      uint32_t line, bool declared, size_t slot);
  /// Makes a reserved word's entry an identifier's too, for its first "&NAME".
  void ListReserved(uint32_t id);
  /// Enters an occurrence of a name written "&NAME", the name in a room.
  void EnterEscaped(std::string_view name, uint32_t hash, uint32_t line, bool declared);
  void EnterPending(Pending& entry);
  /// The room of the next identifier when Add was given a name that lies elsewhere.
  char* CopyToRoom(std::string_view name);

  /// The head of a name's entry; the name's characters follow it directly. Entries have an
  /// arena of their own, so that the entries of the names met most (entered early) lie close
  /// together. The newest references wait in the entry and move to the blocks in batches: a
  /// reference on a new line then touches only the entry. Entries start on 4-byte boundaries
  /// and are changed in place. The head is kept small, so that more entries share the cache:
  /// each size class is two bits beside a byte count of at most 60.
  static constexpr uint32_t kRecentCapacity = 7;
  /// In Node::tail_state and Node::counted_state: the byte count, and the size class above it.
  static constexpr uint8_t kCountMask = 0x3F;
  static constexpr int kClassShift = 6;
  static constexpr uint8_t BlockState(uint32_t size_class, uint32_t count) {
    return static_cast<uint8_t>(size_class << kClassShift | count);
  }
  static constexpr uint32_t StateClass(uint8_t state) { return state >> kClassShift; }
  static constexpr uint32_t StateCount(uint8_t state) { return state & kCountMask; }
  struct Node {
    uint32_t last_line;  // the last line recorded
    // The reference block being filled, kNone while all references are recent. Its link
    // leads back to the first block, so that the entry need not hold that too.
    uint32_t tail;
    uint8_t name_length;
    uint8_t flags;       // kReservedFlag, kUsedFlag, kListedFlag, and the shard above them
    uint8_t tail_state;  // bytes of the tail block's data in use, and its size class
    // The budget counts the blocks as if every reference went to them at once: the bytes
    // left in the block being filled, as counted, and its size class.
    uint8_t counted_state;
    uint8_t recent_used;
    uint8_t recent[kRecentCapacity];
  };
  static_assert(sizeof(Node) == 20);

  /// The names of one shard: their lookup, the pages of their entries and blocks, and what
  /// they take of the budget. Each on cache lines of its own, as threads enter side by side.
  struct alignas(64) Shard {
    MallocBuffer<uint32_t> slots;  // entry offsets with their tags; 0 is a free slot
    size_t slot_mask = 0;          // the slot count, a power of two, less one
    size_t entry_count = 0;
    int64_t bytes_used = 0;
    int64_t identifier_count = 0;
    SymbolArena::Cursor entries;
    SymbolArena::Cursor blocks;
  };
  Shard& ShardOfNode(const Node& node) { return shards_[node.flags >> kShardFlagShift]; }

  Node& NodeAt(uint32_t id) { return *std::launder(reinterpret_cast<Node*>(entries_.At(id))); }
  const Node& NodeAt(uint32_t id) const {
    return *std::launder(reinterpret_cast<const Node*>(entries_.At(id)));
  }
  // Out of line: the hint of the prefetch usually spares the search, and the common path
  // stays small.
  [[gnu::noinline]] uint32_t Find(std::string_view name, uint32_t hash, size_t& slot) const;
  /// True when the entry `id` holds `name`, a name in a room.
  bool Holds(uint32_t id, std::string_view name) const {
    const uint8_t* at = entries_.At(id);
    return at[offsetof(Node, name_length)] == name.size() &&
           SameName(at + sizeof(Node), name.data(), name.size());
  }
  static uint64_t LoadWord(const void* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  /// Eight bytes of a name as NameHasher takes them: the first the lowest.
  static uint64_t NameWord(const uint8_t* bytes) {
    uint64_t word = LoadWord(bytes);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  /// HashName of the entry's name, as the scan gave it when the name was entered.
  uint32_t StoredHash(uint32_t id) const;
  /// True when the `length` bytes at `stored`, an entry's name, are those at `name`. Both are
  /// compared a word at a time, the last word read whole and the bytes past the name left
  /// out: an entry's page has room beyond its last entry, and a name's room beyond its name.
  static bool SameName(const uint8_t* stored, const char* name, size_t length) {
    size_t i = 0;
    for (; i + 8 < length; i += 8) {
      if (LoadWord(stored + i) != LoadWord(name + i)) return false;
    }
    const size_t rest = length - i;
    uint64_t mask = rest >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * rest)) - 1;
    if constexpr (std::endian::native == std::endian::big) mask = __builtin_bswap64(mask);
    return ((LoadWord(stored + i) ^ LoadWord(name + i)) & mask) == 0;
  }
  /// Doubles the shard's slots.
  void Grow(Shard& shard);
  /// The first eight bytes of the name, the first the highest, zeros past its end.
  uint64_t NamePrefix(uint32_t id) const;
  /// The bytes an entry takes, rounded up so that the next one is aligned too.
  static uint32_t EntrySize(size_t name_length) {
    return (sizeof(Node) + static_cast<uint32_t>(name_length) + 3) & ~3u;
  }
  /// Calls visit(id) for each identifier (a reserved word too once it is listed) whose entry
  /// lies on the arena's pages [first_page, end_page), in the order of entry.
  template <class Visit>
  void ForEachIdentifier(size_t first_page, size_t end_page, Visit visit) const {
    ForEachEntry(first_page, end_page, [&](uint32_t id, const Node& node) {
      if ((node.flags & kReservedFlag) == 0 || (node.flags & kListedFlag) != 0) visit(id);
    });
  }
  /// Calls visit(id, node) for every entry, reserved words too, on the arena's pages
  /// [first_page, end_page), in the order of entry.
  template <class Visit>
  void ForEachEntry(size_t first_page, size_t end_page, Visit visit) const {
    for (size_t page = first_page; page < end_page; ++page) {
      const uint32_t end = entries_.PageEnd(page);
      for (uint32_t id = entries_.PageBegin(page); id < end;) {
        const Node& node = NodeAt(id);
        visit(id, node);
        id += EntrySize(node.name_length);
      }
    }
  }
  void AppendByte(Node& node, uint8_t byte);
  void AppendLine(Node& node, uint32_t line);
  /// AppendLine for a far line, or when the entry or the block counted is full.
  [[gnu::noinline]] void AppendFarLine(Node& node, uint32_t line);
  /// AppendLine for a table with marks: the last byte of the reference carries the mark.
  void AppendMarkedLine(Node& node, uint32_t line, bool declared);
  /// Records an occurrence of an entered identifier on `line` in a table with marks.
  [[gnu::noinline]] void EnterMarked(Node& node, uint32_t line, bool declared);
  /// Records another occurrence of a name that is in the table on `line`.
  void Record(Node& node, uint32_t line, bool declared);
  /// Moves the recent references of the entry to its blocks.
  void MoveRecent(Node& node);
  uint32_t NewBlock(Shard& shard, uint32_t size_class);

  int64_t budget_;
  bool marks_;
  // The identifiers are found by a walk over the entries, which lie in the arena in order.
  SymbolArena entries_;  // entries and their names
  SymbolArena blocks_;   // reference blocks
  std::array<Shard, kMaxShards> shards_;
  size_t shard_mask_ = 0;  // the shard count, a power of two, less one
  size_t pending_first_ = 0;
  size_t pending_count_ = 0;
  Pending* room_ = nullptr;   // the place NameRoom gave for the next name
  int64_t pending_cost_ = 0;  // the most the waiting identifiers can take of the budget
  std::array<Pending, kPendingDepth> pending_;
};

// The steps of every identifier are inlined into the scan: the calls cost more than the steps.

[[gnu::always_inline]] inline void SymbolTable::EnterPending(Pending& entry) {
  const uint32_t length = entry.length & ~kDeclaredBit;
  pending_cost_ -= MaxEntryCost(length);
  EnterHashed(std::string_view(entry.name, length), entry.hash, false, entry.line, entry.hint,
              (entry.length & kDeclaredBit) != 0);
}

[[gnu::always_inline]] inline uint32_t SymbolTable::EnterHashed(std::string_view name,
                                                                uint32_t hash, bool reserved,
                                                                uint32_t line, uint32_t hint,
                                                                bool declared) {
  size_t slot = 0;
  // Names are unique in the table, so an entry that holds the name is the one.
  uint32_t id = hint != 0 && Holds(hint, name) ? hint : Find(name, hash, slot);
  if (id == 0) return EnterNew(name, hash, reserved, line, declared, slot);
  Node& node = NodeAt(id);
  if ((node.flags & kReservedFlag) == 0) Record(node, line, declared);
  return id;
}

[[gnu::always_inline]] inline void SymbolTable::Record(Node& node, uint32_t line, bool declared) {
  if (marks_) {
    EnterMarked(node, line, declared);
  } else if (node.last_line != line) {
    AppendLine(node, line);
  }
}

[[gnu::always_inline]] inline void SymbolTable::AppendLine(Node& node, uint32_t line) {
  // Lines arrive in increasing order: stored is the distance from the last, 7 bits a byte.
  const uint32_t delta = line - node.last_line;
  if (delta < 0x80 && StateCount(node.counted_state) > 0 && node.recent_used < kRecentCapacity) {
    // The common case: a near line, room in the entry and in the block counted.
    node.last_line = line;
    --node.counted_state;  // the count is in the low bits
    node.recent[node.recent_used++] = static_cast<uint8_t>(delta);
    return;
  }
  AppendFarLine(node, line);
}

[[gnu::always_inline]] inline char* SymbolTable::NameRoom() {
  if (pending_count_ == kPendingDepth) {
    EnterPending(pending_[pending_first_]);
    pending_first_ = (pending_first_ + 1) % kPendingDepth;
    --pending_count_;
  }
  room_ = &pending_[(pending_first_ + pending_count_) % kPendingDepth];
  return room_->name;
}

[[gnu::always_inline]] inline void SymbolTable::Add(std::string_view name, uint32_t hash,
                                                    uint32_t line, bool declared) {
  Pending* room = std::exchange(room_, nullptr);
  if (room == nullptr || name.data() != room->name) {
    name = std::string_view(CopyToRoom(name), name.size());
    room = std::exchange(room_, nullptr);
  }
  room->hash = hash;
  room->line = line;
  room->length = static_cast<uint32_t>(name.size()) | (declared ? kDeclaredBit : 0);
  int64_t cost = MaxEntryCost(name.size());
  if (Free() - pending_cost_ - cost <= kReserve) {
    // The budget may run low: enter everything now, so that Overflowed sees the true figure.
    Flush();
    EnterHashed(name, hash, false, line, 0, declared);
    return;
  }
  Prefetch(hash);
  room->hint = 0;
  ++pending_count_;
  pending_cost_ += cost;
  // The one added half the queue ago has its slot at hand by now: fetch its entry.
  if (pending_count_ > kPendingDepth / 2) {
    Pending& half_way =
        pending_[(pending_first_ + pending_count_ - 1 - kPendingDepth / 2) % kPendingDepth];
    half_way.hint = PrefetchEntry(half_way.hash);
  }
}

}  // namespace quillmark
