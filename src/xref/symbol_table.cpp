#include "xref/symbol_table.h"

#include <algorithm>
#include <cstring>

namespace quillmark {
namespace {

// Block layout: a 4-byte link to the next block, then the data bytes.
constexpr uint32_t kLinkSize = 4;
constexpr uint32_t kBlockSizes[] = {8, 16, 32, 64};
constexpr uint32_t kLargestClass = 3;

uint32_t DataCapacity(uint32_t size_class) { return kBlockSizes[size_class] - kLinkSize; }

uint32_t HashName(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

uint32_t ReadLink(const uint8_t* block) {
  uint32_t link;
  std::memcpy(&link, block, sizeof link);
  return link;
}

}  // namespace

SymbolTable::SymbolTable(int64_t budget) : budget_(budget), slots_(1024, 0) {}

uint32_t SymbolTable::Find(std::string_view name, uint32_t hash, size_t& slot) const {
  size_t mask = slots_.size() - 1;
  for (slot = hash & mask;; slot = (slot + 1) & mask) {
    uint64_t entry = slots_[slot];
    if (entry == 0) return 0;
    if (static_cast<uint32_t>(entry >> 32) != hash) continue;
    uint32_t index = static_cast<uint32_t>(entry);
    const Node& node = nodes_[index - 1];
    if (node.name_length == name.size() &&
        std::memcmp(arena_.At(node.name), name.data(), name.size()) == 0) {
      return index;
    }
  }
}

void SymbolTable::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(old.size() * 2, 0);
  size_t mask = slots_.size() - 1;
  for (uint64_t entry : old) {
    if (entry == 0) continue;
    size_t slot = static_cast<uint32_t>(entry >> 32) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

uint32_t SymbolTable::NewBlock(uint32_t size_class) {
  uint32_t size = kBlockSizes[size_class];
  uint32_t block = arena_.Allocate(size);
  std::memset(arena_.At(block), 0, kLinkSize);
  bytes_used_ += size;
  return block;
}

void SymbolTable::AppendByte(Node& node, uint8_t byte) {
  if (node.tail_used == DataCapacity(node.tail_class)) {
    uint32_t size_class = std::min(node.tail_class + 1u, kLargestClass);
    uint32_t block = NewBlock(size_class);
    std::memcpy(arena_.At(node.tail), &block, sizeof block);
    node.tail = block;
    node.tail_class = static_cast<uint8_t>(size_class);
    node.tail_used = 0;
  }
  arena_.At(node.tail)[kLinkSize + node.tail_used++] = byte;
}

void SymbolTable::AppendLine(Node& node, uint32_t line) {
  // Lines arrive in increasing order: store the distance from the last, 7 bits a byte.
  uint32_t delta = line - node.last_line;
  node.last_line = line;
  while (delta >= 0x80) {
    AppendByte(node, static_cast<uint8_t>(delta | 0x80));
    delta >>= 7;
  }
  AppendByte(node, static_cast<uint8_t>(delta));
}

void SymbolTable::EnterSymbol(std::string_view name, bool reserved, uint32_t line) {
  if (name.size() > kNameCapacity) name = name.substr(0, kNameCapacity);
  uint32_t hash = HashName(name);
  size_t slot;
  if (uint32_t index = Find(name, hash, slot)) {
    Node& node = nodes_[index - 1];
    if (node.reserved || node.last_line == line) return;
    AppendLine(node, line);
    return;
  }
  Node node{};
  node.name = arena_.Allocate(static_cast<uint32_t>(name.size()));
  std::memcpy(arena_.At(node.name), name.data(), name.size());
  node.name_length = static_cast<uint8_t>(name.size());
  node.reserved = reserved;
  bytes_used_ += static_cast<int64_t>(sizeof(Node) + name.size());
  if (!reserved) {
    node.head = node.tail = NewBlock(0);
    AppendLine(node, line);
    ++identifier_count_;
  }
  nodes_.push_back(node);
  slots_[slot] = static_cast<uint64_t>(hash) << 32 | static_cast<uint32_t>(nodes_.size());
  if (nodes_.size() * 2 > slots_.size()) Grow();
}

std::string_view SymbolTable::Name(uint32_t id) const {
  const Node& node = nodes_[id];
  return std::string_view(reinterpret_cast<const char*>(arena_.At(node.name)), node.name_length);
}

std::vector<uint32_t> SymbolTable::SortedIdentifiers() const {
  // Sort on the first eight bytes as one number, and compare whole names only on a tie.
  struct Key {
    uint64_t prefix;
    uint32_t id;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<size_t>(identifier_count_));
  for (uint32_t id = 0; id < nodes_.size(); ++id) {
    if (nodes_[id].reserved) continue;
    std::string_view name = Name(id);
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
      prefix = prefix << 8 | (i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    }
    keys.push_back({prefix, id});
  }
  std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return Name(a.id) < Name(b.id);
  });
  std::vector<uint32_t> ids;
  ids.reserve(keys.size());
  for (const Key& key : keys) ids.push_back(key.id);
  return ids;
}

SymbolTable::LineCursor::LineCursor(const SymbolTable& table, uint32_t id)
    : table_(table),
      block_(table.nodes_[id].head),
      tail_(table.nodes_[id].tail),
      tail_used_(table.nodes_[id].tail_used) {}

bool SymbolTable::LineCursor::NextByte(uint8_t& byte) {
  for (;;) {
    if (block_ == SymbolArena::kNone) return false;
    uint32_t used = block_ == tail_ ? tail_used_ : DataCapacity(block_class_);
    if (pos_ < used) {
      byte = table_.arena_.At(block_)[kLinkSize + pos_++];
      return true;
    }
    if (block_ == tail_) return false;
    block_ = ReadLink(table_.arena_.At(block_));
    block_class_ = std::min(block_class_ + 1, kLargestClass);
    pos_ = 0;
  }
}

bool SymbolTable::LineCursor::Next(uint32_t& line) {
  uint32_t delta = 0;
  uint8_t byte;
  int shift = 0;
  do {
    if (!NextByte(byte)) return false;
    delta |= static_cast<uint32_t>(byte & 0x7F) << shift;
    shift += 7;
  } while ((byte & 0x80) != 0);
  line_ += delta;
  line = line_;
  return true;
}

}  // namespace quillmark
