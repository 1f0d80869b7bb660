#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "xref/symbol_arena.h"

namespace quillmark {

/// Every distinct name of the run: the dialect's reserved words, entered first and flagged,
/// and the identifiers with the lines on which they occur. Names are found through a hash
/// table, so no order of entry makes a lookup slow; the report sorts them once.
/// Line references are stored as variable-length deltas, a byte or two per reference.
class SymbolTable {
 public:
  /// Names are significant in this many characters.
  static constexpr size_t kNameCapacity = 255;

  /// `budget`: the bytes that nodes, names and references may take in all.
  explicit SymbolTable(int64_t budget);

  /// Enters the name; for an identifier, records the line unless it is already the last one.
  void EnterSymbol(std::string_view name, bool reserved, uint32_t line) {
    if (name.size() > kNameCapacity) name = name.substr(0, kNameCapacity);
    EnterHashed(name, HashName(name), reserved, line);
  }
  /// EnterSymbol for a name of at most kNameCapacity characters whose HashName is known.
  /// `hint`: an entry that PrefetchEntry gave for the hash, or 0; used when it holds the name.
  void EnterHashed(std::string_view name, uint32_t hash, bool reserved, uint32_t line,
                   uint32_t hint = 0);
  static uint32_t HashName(std::string_view name);
  /// HashName built up eight bytes at a time (the name's bytes in memory order, the last word
  /// filled up with zeros), so that a scanner can hash a name while it collects it.
  class NameHasher {
   public:
    void Add(uint64_t word) { state_ = (state_ ^ word) * 0x9E3779B97F4A7C15u; }
    /// The hash of the `length` bytes added.
    uint32_t Finish(size_t length) const {
      // The final mix spreads every byte into the low bits the slots use.
      uint64_t hash = state_ ^ length;
      hash ^= hash >> 29;
      hash *= 0xBF58476D1CE4E5B9u;
      hash ^= hash >> 32;
      return static_cast<uint32_t>(hash);
    }

   private:
    uint64_t state_ = 0;
  };
  /// Asks the processor to fetch what a lookup of the hash will read first (its slot).
  /// Changes nothing.
  void Prefetch(uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
  /// Once the slot is at hand: fetches the entry whose slot carries the hash (the first slot
  /// looked at is often another's) and returns it as a hint for EnterHashed, or 0. The
  /// result must be used: a search whose only effect is a prefetch is dropped by the compiler.
  uint32_t PrefetchEntry(uint32_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      uint64_t entry = slots_[slot];
      if (entry == 0) return 0;
      if (static_cast<uint32_t>(entry >> 32) == hash) {
        auto id = static_cast<uint32_t>(entry);
        __builtin_prefetch(entries_.At(id));
        return id;
      }
    }
  }
  /// The most that one call of EnterSymbol can add to BytesUsed for a name of `length`.
  static constexpr int64_t MaxEntryCost(size_t length) {
    return 128 + static_cast<int64_t>(length);
  }

  int64_t IdentifierCount() const { return static_cast<int64_t>(identifiers_.size()); }
  /// The bytes that nodes, names and references take now.
  int64_t BytesUsed() const { return bytes_used_; }
  /// What is left of the budget.
  int64_t Free() const { return budget_ - bytes_used_; }

  /// The identifiers (not the reserved words) in byte order of their names.
  std::vector<uint32_t> SortedIdentifiers() const;
  std::string_view Name(uint32_t id) const;

  /// Ask the processor to fetch what Name(id), and (once the entry is at hand) Lines(id) will
  /// read first, for a walk over many entries. Change nothing.
  void PrefetchName(uint32_t id) const { __builtin_prefetch(entries_.At(id)); }
  void PrefetchLines(uint32_t id) const {
    uint32_t head = NodeAt(id).head;
    if (head != SymbolArena::kNone) __builtin_prefetch(blocks_.At(head));
  }

  /// Walks the lines of one identifier in increasing order.
  class LineCursor {
   public:
    /// Gives the next line; false after the last.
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
  /// The head of a name's entry; the name's characters follow it directly. Entries have an
  /// arena of their own, so that the entries of the names met most (entered early) lie close
  /// together. The newest references wait in the entry and move to the blocks in batches: a
  /// reference on a new line then touches only the entry. Entries start on
  /// 4-byte boundaries and are changed in place.
  static constexpr uint32_t kRecentCapacity = 12;
  struct Node {
    uint32_t last_line;  // the last line recorded
    uint32_t head;       // first reference block, kNone while all references are recent
    uint32_t tail;       // the block being filled
    uint8_t name_length;
    bool reserved;
    uint8_t tail_used;   // bytes of the tail block's data in use
    uint8_t tail_class;  // size class of the tail block
    // The budget counts the blocks as if every reference went to them at once.
    uint8_t counted_left;   // bytes left in the block being filled, as counted
    uint8_t counted_class;  // its size class
    uint8_t recent_used;
    uint8_t spare;
    uint8_t recent[kRecentCapacity];
  };
  static_assert(sizeof(Node) == 32);

  Node& NodeAt(uint32_t id) { return *std::launder(reinterpret_cast<Node*>(entries_.At(id))); }
  const Node& NodeAt(uint32_t id) const {
    return *std::launder(reinterpret_cast<const Node*>(entries_.At(id)));
  }
  uint32_t Find(std::string_view name, uint32_t hash, size_t& slot) const;
  /// True when the entry `id` holds `name`.
  bool Holds(uint32_t id, std::string_view name) const;
  void Grow();
  void AppendByte(Node& node, uint8_t byte);
  void AppendLine(Node& node, uint32_t line);
  /// Moves the recent references of the entry to its blocks.
  void MoveRecent(Node& node);
  uint32_t NewBlock(uint32_t size_class);

  int64_t budget_;
  int64_t bytes_used_ = 0;
  std::vector<uint32_t> identifiers_;  // entries of the identifiers, in order of entry
  std::vector<uint64_t> slots_;        // hash in the high half, entry offset in the low half
  size_t entry_count_ = 0;
  SymbolArena entries_;  // entries and their names
  SymbolArena blocks_;   // reference blocks
};

}  // namespace quillmark
