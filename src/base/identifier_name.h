#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillmark {

/// Identifiers are significant in this many characters; the rest of a longer one is read
/// and dropped.
inline constexpr size_t kNameCapacity = 255;

/// The room in which a name is built: its significant characters and the zeros that fill its
/// last word, written sixteen bytes a step.
inline constexpr size_t kNameRoom = kNameCapacity + 1;

/// The hash of a name, built up eight bytes at a time (the name's bytes from the low end of
/// each word on, the last word filled up with zeros), so that the tokenizer can hash a name
/// while it reads it and the symbol table can hash a name it is given whole.
class NameHasher {
 public:
  void Add(uint64_t word) { state_ = (state_ ^ word) * 0x9E3779B97F4A7C15u; }
  /// The hash of the `length` bytes added.
  uint32_t Finish(size_t length) const {
    // The final mix spreads every byte into the low bits the symbol table's slots use.
    uint64_t hash = state_ ^ length;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9u;
    hash ^= hash >> 32;
    return static_cast<uint32_t>(hash);
  }

 private:
  uint64_t state_ = 0;
};

/// Stores a word of a name as NameHasher takes it: its low byte first in memory.
inline void StoreNameWord(char* to, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(to, &word, sizeof word);
}

/// The NameHasher hash of a whole name.
uint32_t HashName(std::string_view name);

}  // namespace quillmark
