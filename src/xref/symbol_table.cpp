#include "xref/symbol_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace quillmark {
namespace {

// Block layout: a 4-byte link to the next block, then the data bytes.
constexpr uint32_t kLinkSize = 4;
constexpr uint32_t kBlockSizes[] = {8, 16, 32, 64};
constexpr uint32_t kLargestClass = 3;
// What the budget counts for an entry, apart from its name.
constexpr uint32_t kCountedNodeSize = 20;

// The slots a table starts with.
constexpr size_t kFirstSlots = 1024;

/// Free slots: calloc leaves a large block's pages untouched until they are written.
MallocBuffer<uint32_t> NewSlots(size_t count) {
  MallocBuffer<uint32_t> slots(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
  if (!slots) throw std::bad_alloc();
  return slots;
}

uint32_t DataCapacity(uint32_t size_class) { return kBlockSizes[size_class] - kLinkSize; }

uint32_t ReadLink(const uint8_t* block) {
  uint32_t link;
  std::memcpy(&link, block, sizeof link);
  return link;
}

}  // namespace

SymbolTable::SymbolTable(int64_t budget, bool marks, int shards) : budget_(budget), marks_(marks) {
  const auto wanted = static_cast<size_t>(std::clamp(shards, 1, kMaxShards));
  while ((shard_mask_ + 1) * 2 <= wanted) shard_mask_ = shard_mask_ * 2 + 1;
  for (size_t k = 0; k <= shard_mask_; ++k) {
    shards_[k].slots = NewSlots(kFirstSlots);
    shards_[k].slot_mask = kFirstSlots - 1;
  }
}

void SymbolTable::AddReserved(std::string_view word) {
  Flush();
  // Compared as a name in a room is.
  char room[kNameRoom];
  word.copy(room, kNameCapacity);
  EnterHashed(std::string_view(room, word.size()), HashName(word), true, 0);
}

void SymbolTable::AddEscaped(std::string_view name, uint32_t hash, uint32_t line, bool declared) {
  // Rare: entered at once, after the names waiting, so that the order of entry holds.
  Pending* room = std::exchange(room_, nullptr);
  std::string_view kept = name;
  if (room == nullptr || name.data() != room->name) {
    kept = std::string_view(CopyToRoom(name), name.size());
    room_ = nullptr;
  }
  Flush();
  EnterEscaped(kept, hash, line, declared);
}

void SymbolTable::EnterEscaped(std::string_view name, uint32_t hash, uint32_t line, bool declared) {
  size_t slot = 0;
  uint32_t id = Find(name, hash, slot);
  if (id != 0 && (NodeAt(id).flags & kReservedFlag) != 0) {
    Node& node = NodeAt(id);
    if ((node.flags & kListedFlag) == 0) ListReserved(id);
    Record(node, line, declared);
    return;
  }
  EnterHashed(name, hash, false, line, 0, declared);
}

void SymbolTable::AddBeside(std::string_view name, uint32_t hash, uint32_t line, bool escaped) {
  if (escaped) {
    EnterEscaped(name, hash, line, false);
  } else {
    EnterHashed(name, hash, false, line);
  }
}

void SymbolTable::ListReserved(uint32_t id) {
  Node& node = NodeAt(id);
  node.flags |= kListedFlag;
  // Counted from now on as an identifier is from its start.
  node.counted_state = BlockState(0, DataCapacity(0));
  Shard& shard = ShardOfNode(node);
  shard.bytes_used += kBlockSizes[0];
  ++shard.identifier_count;
}

char* SymbolTable::CopyToRoom(std::string_view name) {
  char* room = NameRoom();
  std::memcpy(room, name.data(), name.size());
  return room;
}

void SymbolTable::Flush() {
  for (; pending_count_ > 0; --pending_count_) {
    EnterPending(pending_[pending_first_]);
    pending_first_ = (pending_first_ + 1) % kPendingDepth;
  }
}

uint32_t SymbolTable::Find(std::string_view name, uint32_t hash, size_t& slot) const {
  const uint32_t tag = SlotTag(hash);
  const Shard& shard = shards_[ShardOf(hash)];
  for (slot = hash & shard.slot_mask;; slot = (slot + 1) & shard.slot_mask) {
    uint32_t entry = shard.slots.get()[slot];
    if (entry == 0) return 0;
    if ((entry & kTagMask) != tag) continue;
    uint32_t id = entry & ~kTagMask;
    if (Holds(id, name)) return id;
  }
}

uint32_t SymbolTable::StoredHash(uint32_t id) const {
  // As HashName, a word at a time: the entry's page has room past its last entry.
  const uint8_t* at = entries_.At(id);
  const size_t length = at[offsetof(Node, name_length)];
  const uint8_t* name = at + sizeof(Node);
  NameHasher hasher;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) hasher.Add(NameWord(name + i));
  if (i < length) hasher.Add(NameWord(name + i) & ((uint64_t{1} << (8 * (length - i))) - 1));
  return hasher.Finish(length);
}

void SymbolTable::Grow(Shard& shard) {
  // Filled anew from the entries, which lie in order on the shard's pages, so the old slots
  // go first: the lookup never holds old and new slots at once.
  const size_t size = (shard.slot_mask + 1) * 2;
  shard.slots.reset();
  shard.slots = NewSlots(size);
  const size_t slot_mask = size - 1;
  shard.slot_mask = slot_mask;
  uint32_t* slots = shard.slots.get();
  // The slots are written in no order: each entry's slot is fetched a few entries ahead.
  constexpr size_t kAhead = 16;
  std::array<uint32_t, kAhead> ids;
  std::array<uint32_t, kAhead> hashes;
  size_t waiting = 0;
  auto place = [&](uint32_t id, uint32_t hash) {
    size_t slot = hash & slot_mask;
    while (slots[slot] != 0) slot = (slot + 1) & slot_mask;
    slots[slot] = id | SlotTag(hash);
  };
  for (const uint32_t page : shard.entries.Pages()) {
    ForEachEntry(page, page + 1, [&](uint32_t id, const Node&) {
      const uint32_t hash = StoredHash(id);
      __builtin_prefetch(&slots[hash & slot_mask], 1);
      const size_t at = waiting % kAhead;
      if (waiting >= kAhead) place(ids[at], hashes[at]);
      ids[at] = id;
      hashes[at] = hash;
      ++waiting;
    });
  }
  for (size_t k = waiting > kAhead ? waiting - kAhead : 0; k < waiting; ++k) {
    place(ids[k % kAhead], hashes[k % kAhead]);
  }
}

uint32_t SymbolTable::NewBlock(Shard& shard, uint32_t size_class) {
  // The caller writes the link.
  return blocks_.Allocate(shard.blocks, kBlockSizes[size_class]);
}

void SymbolTable::MoveRecent(Node& node) {
  if (node.tail == SymbolArena::kNone) {
    // The first block, its link leading back to itself.
    node.tail = NewBlock(ShardOfNode(node), 0);
    std::memcpy(blocks_.At(node.tail), &node.tail, kLinkSize);
    node.tail_state = BlockState(0, 0);
  }
  uint32_t tail_class = StateClass(node.tail_state);
  uint32_t tail_used = StateCount(node.tail_state);
  // As many bytes at once as the tail block has room for.
  for (uint32_t i = 0; i < node.recent_used;) {
    if (tail_used == DataCapacity(tail_class)) {
      tail_class = std::min(tail_class + 1, kLargestClass);
      uint32_t block = NewBlock(ShardOfNode(node), tail_class);
      // The new tail takes over the link back to the first block.
      std::memcpy(blocks_.At(block), blocks_.At(node.tail), kLinkSize);
      std::memcpy(blocks_.At(node.tail), &block, sizeof block);
      node.tail = block;
      tail_used = 0;
    }
    uint32_t count = std::min(DataCapacity(tail_class) - tail_used, node.recent_used - i);
    std::memcpy(blocks_.At(node.tail) + kLinkSize + tail_used, node.recent + i, count);
    tail_used += count;
    i += count;
  }
  node.tail_state = BlockState(tail_class, tail_used);
  node.recent_used = 0;
}

void SymbolTable::AppendByte(Node& node, uint8_t byte) {
  if (StateCount(node.counted_state) == 0) {
    uint32_t size_class = std::min(StateClass(node.counted_state) + 1, kLargestClass);
    node.counted_state = BlockState(size_class, DataCapacity(size_class));
    ShardOfNode(node).bytes_used += kBlockSizes[size_class];
  }
  --node.counted_state;  // the count is in the low bits
  if (node.recent_used == kRecentCapacity) MoveRecent(node);
  node.recent[node.recent_used++] = byte;
}

void SymbolTable::AppendFarLine(Node& node, uint32_t line) {
  uint32_t delta = line - node.last_line;
  node.last_line = line;
  while (delta >= 0x80) {
    AppendByte(node, static_cast<uint8_t>(delta | 0x80));
    delta >>= 7;
  }
  AppendByte(node, static_cast<uint8_t>(delta));
}

void SymbolTable::AppendMarkedLine(Node& node, uint32_t line, bool declared) {
  // As AppendLine, but the last byte keeps a bit for the mark: it holds six bits of the
  // distance, so that the mark of the newest reference is always in its last byte.
  uint32_t delta = line - node.last_line;
  node.last_line = line;
  while (delta >= 0x40) {
    AppendByte(node, static_cast<uint8_t>(delta | 0x80));
    delta >>= 7;
  }
  AppendByte(node, static_cast<uint8_t>(delta | (declared ? kMarkBit : 0)));
}

void SymbolTable::EnterMarked(Node& node, uint32_t line, bool declared) {
  if (!declared) node.flags |= kUsedFlag;
  if (node.last_line != line) {
    AppendMarkedLine(node, line, declared);
  } else if (declared) {
    // The newest byte is always the last of the newest reference, and still in the entry.
    node.recent[node.recent_used - 1] |= kMarkBit;
  }
}

uint32_t SymbolTable::EnterNew(std::string_view name, uint32_t hash, bool reserved, uint32_t line,
                               bool declared, size_t slot) {
  const size_t shard_index = ShardOf(hash);
  Shard& shard = shards_[shard_index];
  uint32_t id = entries_.Allocate(shard.entries, EntrySize(name.size()));
  Node& node = *new (entries_.At(id)) Node{};
  node.name_length = static_cast<uint8_t>(name.size());
  node.flags =
      static_cast<uint8_t>(shard_index << kShardFlagShift | (reserved ? kReservedFlag : 0));
  std::memcpy(entries_.At(id + sizeof(Node)), name.data(), name.size());
  shard.bytes_used += static_cast<int64_t>(kCountedNodeSize + name.size());
  if (!reserved) {
    // An identifier is counted with its first block from the start.
    node.counted_state = BlockState(0, DataCapacity(0));
    shard.bytes_used += kBlockSizes[0];
    if (marks_) {
      EnterMarked(node, line, declared);
    } else {
      AppendLine(node, line);
    }
    ++shard.identifier_count;
  }
  shard.slots.get()[slot] = id | SlotTag(hash);
  if (++shard.entry_count * 2 > shard.slot_mask + 1) Grow(shard);
  return id;
}

void SymbolTable::FinishEntering() {
  Flush();
  for (Shard& shard : shards_) {
    shard.slots.reset();
    shard.slot_mask = 0;
  }
}

void SymbolTable::AddLines(std::string_view name, uint32_t hash, std::span<const uint32_t> lines,
                           uint32_t hint) {
  Flush();
  AddLinesBeside(name, hash, lines, hint);
}

void SymbolTable::AddLinesBeside(std::string_view name, uint32_t hash,
                                 std::span<const uint32_t> lines, uint32_t hint) {
  Node& node = NodeAt(EnterHashed(name, hash, false, lines.front(), hint));
  if ((node.flags & kReservedFlag) != 0) return;
  for (uint32_t line : lines.subspan(1)) Record(node, line, false);
}

uint64_t SymbolTable::NamePrefix(uint32_t id) const {
  const uint8_t* at = entries_.At(id);
  const size_t length = at[offsetof(Node, name_length)];
  // Read as a word (the entry's page has room past it), the bytes past the name cleared.
  uint64_t word = LoadWord(at + sizeof(Node));
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return length >= 8 ? word : word & ~(~uint64_t{0} >> (8 * length));
}

std::string_view SymbolTable::Name(uint32_t id) const {
  const uint8_t* at = entries_.At(id);
  return std::string_view(reinterpret_cast<const char*>(at + sizeof(Node)),
                          at[offsetof(Node, name_length)]);
}

namespace {

/// A name's place in the sort: the first eight bytes of the name as one number sort most
/// names; whole names are compared only among those that share them. Kept in 32-bit halves,
/// so that a key takes 12 bytes.
struct SortKey {
  uint32_t high;
  uint32_t low;
  uint32_t id;
  uint64_t Prefix() const { return uint64_t{high} << 32 | low; }
};

/// Sorts keys whose prefixes agree above the byte at `position` (0 the lowest), a byte at a
/// time from the lowest, through `spare` (room for as many keys), each pass stable; then
/// `by_name` orders keys whose prefixes are equal.
template <class ByName>
void SortSmallRun(SortKey* first, size_t size, int position, SortKey* spare,
                  const ByName& by_name) {
  std::array<std::array<uint32_t, 256>, 8> counts{};
  for (const SortKey* key = first; key != first + size; ++key) {
    for (int at = 0; at <= position; ++at) ++counts[at][(key->Prefix() >> (8 * at)) & 0xFF];
  }
  SortKey* from = first;
  SortKey* to = spare;
  for (int at = 0; at <= position; ++at) {
    std::array<uint32_t, 256>& bins = counts[at];
    // A byte that every key shares needs no pass.
    if (std::find(bins.begin(), bins.end(), size) != bins.end()) continue;
    uint32_t start = 0;
    for (uint32_t& bin : bins) start += std::exchange(bin, start);
    for (const SortKey* key = from; key != from + size; ++key) {
      to[bins[(key->Prefix() >> (8 * at)) & 0xFF]++] = *key;
    }
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + size, first);
  // Whole names decide among those that share all eight bytes.
  for (SortKey* tie = first; tie != first + size;) {
    SortKey* tie_end = tie + 1;
    while (tie_end != first + size && tie_end->Prefix() == tie->Prefix()) ++tie_end;
    if (tie_end - tie > 1) std::sort(tie, tie_end, by_name);
    tie = tie_end;
  }
}

/// The most keys that a run sorted through spare room may have: its room stays small, so the
/// sort needs little memory beside the keys, which count in the run's peak.
constexpr size_t kSmallRun = 4096;

/// Sorts keys whose prefixes agree above the byte at `position` (0 the lowest). A large run
/// is split by that byte in place, and each part sorted the same way, until the parts are
/// small enough to be sorted through `spare`, room for kSmallRun keys.
template <class ByName>
void SortByPrefix(SortKey* first, size_t size, int position, SortKey* spare,
                  const ByName& by_name) {
  for (;;) {
    if (size < 64 || position < 0) {
      std::sort(first, first + size, by_name);
      return;
    }
    if (size <= kSmallRun) {
      SortSmallRun(first, size, position, spare, by_name);
      return;
    }
    const int shift = 8 * position;
    std::array<uint32_t, 256> counts{};
    for (const SortKey* key = first; key != first + size; ++key) {
      ++counts[(key->Prefix() >> shift) & 0xFF];
    }
    // A byte that every key shares needs no pass.
    if (std::find(counts.begin(), counts.end(), size) != counts.end()) {
      --position;
      continue;
    }
    std::array<uint32_t, 256> next;
    std::array<uint32_t, 256> ends;
    uint32_t start = 0;
    for (size_t bin = 0; bin < 256; ++bin) {
      next[bin] = start;
      start += counts[bin];
      ends[bin] = start;
    }
    // Each key is swapped into its bin until every bin holds only its own.
    for (size_t bin = 0; bin < 256; ++bin) {
      while (next[bin] < ends[bin]) {
        SortKey& key = first[next[bin]];
        const size_t home = (key.Prefix() >> shift) & 0xFF;
        if (home == bin) {
          ++next[bin];
        } else {
          std::swap(key, first[next[home]++]);
        }
      }
    }
    uint32_t bin_start = 0;
    for (size_t bin = 0; bin < 256; ++bin) {
      if (counts[bin] > 1) {
        SortByPrefix(first + bin_start, counts[bin], position - 1, spare, by_name);
      }
      bin_start += counts[bin];
    }
    return;
  }
}

}  // namespace

SortedIds SymbolTable::SortedIdentifiers(RunThreads& threads) const {
  const size_t count = static_cast<size_t>(IdentifierCount());
  if (count == 0) return SortedIds();
  // The prefixes are read from the entries each time rather than kept, since the sort's
  // memory counts in the run's peak: the work is done in a few runs of names side by side.
  constexpr size_t kRunNames = 65536;
  const size_t runs = std::max<size_t>(
      1, std::min({static_cast<size_t>(threads.Count()), count / kRunNames, entries_.PageCount()}));
  // A run is a stretch of the arena's pages.
  auto run_first = [&](size_t run) { return entries_.PageCount() * run / runs; };
  // The bits that all names share lead no bucket: sixteen bits (eight, for a small table)
  // from the first that names differ in put them into buckets, which are sorted side by side.
  std::vector<uint64_t> any_bits(runs, 0);
  std::vector<uint64_t> all_bits(runs, ~uint64_t{0});
  threads.ForEach(runs, [&](size_t run) {
    uint64_t any = 0;
    uint64_t all = ~uint64_t{0};
    ForEachIdentifier(run_first(run), run_first(run + 1), [&](uint32_t id) {
      const uint64_t prefix = NamePrefix(id);
      any |= prefix;
      all &= prefix;
    });
    any_bits[run] = any;
    all_bits[run] = all;
  });
  uint64_t varying = 0;
  for (size_t run = 0; run < runs; ++run) varying |= any_bits[run] & ~all_bits[run];
  const int bucket_bits = count >= (size_t{1} << 16) ? 16 : 8;
  const size_t bucket_count = size_t{1} << bucket_bits;
  const int bucket_shift = 64 - bucket_bits;
  const int shared_bits = varying == 0 ? 0 : std::min(std::countl_zero(varying), bucket_shift);
  auto bucket_of = [&](uint64_t prefix) { return (prefix << shared_bits) >> bucket_shift; };
  // Each run's bucket counts, then where its next key in each bucket goes.
  std::vector<uint32_t> run_next(runs * bucket_count, 0);
  threads.ForEach(runs, [&](size_t run) {
    uint32_t* counts = &run_next[run * bucket_count];
    ForEachIdentifier(run_first(run), run_first(run + 1),
                      [&](uint32_t id) { ++counts[bucket_of(NamePrefix(id))]; });
  });
  std::vector<uint32_t> starts(bucket_count + 1, 0);
  uint32_t place = 0;
  for (size_t bucket = 0; bucket < bucket_count; ++bucket) {
    starts[bucket] = place;
    for (size_t run = 0; run < runs; ++run) {
      place += std::exchange(run_next[run * bucket_count + bucket], place);
    }
  }
  starts[bucket_count] = place;
  // The keys' memory becomes that of the sorted identifiers afterwards, and the rest of it
  // is given back: the sort never holds keys and identifiers at once.
  auto* keys = static_cast<SortKey*>(std::malloc(count * sizeof(SortKey)));
  if (keys == nullptr) throw std::bad_alloc();
  SortedIds sorted(reinterpret_cast<uint32_t*>(keys), count);
  threads.ForEach(runs, [&](size_t run) {
    uint32_t* next = &run_next[run * bucket_count];
    ForEachIdentifier(run_first(run), run_first(run + 1), [&](uint32_t id) {
      const uint64_t prefix = NamePrefix(id);
      keys[next[bucket_of(prefix)]++] =
          SortKey{static_cast<uint32_t>(prefix >> 32), static_cast<uint32_t>(prefix), id};
    });
  });
  run_next = {};
  // Runs of whole buckets, each about an equal share of the names, are the tasks.
  const size_t share = std::max<size_t>(16384, count / (8 * static_cast<size_t>(threads.Count())));
  std::vector<size_t> cuts{0};
  for (size_t bucket = 0; bucket < bucket_count; ++bucket) {
    if (starts[bucket + 1] - starts[cuts.back()] >= share) cuts.push_back(bucket + 1);
  }
  if (cuts.back() != bucket_count) cuts.push_back(bucket_count);
  auto by_name = [this](const SortKey& a, const SortKey& b) {
    if (a.Prefix() != b.Prefix()) return a.Prefix() < b.Prefix();
    return Name(a.id) < Name(b.id);
  };
  threads.ForEach(cuts.size() - 1, [&](size_t task) {
    std::vector<SortKey> spare(kSmallRun);
    for (size_t bucket = cuts[task]; bucket < cuts[task + 1]; ++bucket) {
      const size_t size = starts[bucket + 1] - starts[bucket];
      if (size > 1) {
        SortByPrefix(keys + starts[bucket], size, 7, spare.data(), by_name);
      }
    }
  });
  // Each identifier moves to the front, below every key still to be read.
  auto* ids = reinterpret_cast<uint32_t*>(keys);
  for (size_t k = 0; k < count; ++k) {
    const uint32_t id = keys[k].id;
    std::memcpy(ids + k, &id, sizeof id);
  }
  sorted.Shrink();
  return sorted;
}

SymbolTable::LineCursor::LineCursor(const SymbolTable& table, uint32_t id) : table_(table) {
  const Node& node = table.NodeAt(id);
  tail_ = node.tail;
  block_ = tail_ == SymbolArena::kNone ? SymbolArena::kNone : ReadLink(table.blocks_.At(tail_));
  tail_used_ = StateCount(node.tail_state);
  recent_ = table.entries_.At(id) + offsetof(Node, recent);
  recent_used_ = node.recent_used;
  if (block_ != SymbolArena::kNone) EnterBlock(block_);
}

void SymbolTable::LineCursor::EnterBlock(uint32_t block) {
  uint32_t used = block == tail_ ? tail_used_ : DataCapacity(block_class_);
  const uint8_t* data = table_.blocks_.At(block);
  at_ = data + kLinkSize;
  end_ = at_ + used;
  if (block != tail_) {
    // A name's blocks lie apart, between those of other names: fetch the next one meanwhile,
    // both cache lines that it may span.
    const uint8_t* next = table_.blocks_.At(ReadLink(data));
    __builtin_prefetch(next);
    __builtin_prefetch(next + kBlockSizes[std::min(block_class_ + 1, kLargestClass)] - 1);
  }
}

bool SymbolTable::LineCursor::NextBlock() {
  while (block_ != SymbolArena::kNone && block_ != tail_) {
    block_ = ReadLink(table_.blocks_.At(block_));
    block_class_ = std::min(block_class_ + 1, kLargestClass);
    EnterBlock(block_);
    if (at_ != end_) return true;
  }
  if (recent_taken_) return false;
  recent_taken_ = true;
  at_ = recent_;
  end_ = recent_ + recent_used_;
  return at_ != end_;
}

}  // namespace quillmark
