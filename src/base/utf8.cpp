/*
 * Walks a text character by character, passing ASCII directly and stopping at the first sequence
 * DecodeUtf8 refuses; an empty text is valid.
 */
#include "base/utf8.h"

namespace quillmark {

bool IsValidUtf8(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    if (at[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t bytes = DecodeUtf8(at + i, size - i).bytes;
    if (bytes == 0) return false;
    i += bytes;
  }
  return true;
}

}  // namespace quillmark
