/*
 * Hashes a whole name by packing its bytes, lowest first, into 64-bit words.
 */
#include "base/identifier_name.h"

namespace quillmark {

uint32_t HashName(std::string_view name) {
  NameHasher hasher;
  uint64_t word = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    word |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * (i % 8));
    if (i % 8 == 7) {
      hasher.Add(word);
      word = 0;
    }
  }
  // A 9-byte name adds its last byte here as a second word.
  if (name.size() % 8 != 0) hasher.Add(word);
  return hasher.Finish(name.size());
}

}  // namespace quillmark
