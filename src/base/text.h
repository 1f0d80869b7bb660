#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace quillmark {

/// Keeps the first `capacity` characters of a text, as every fixed-size text of the run does.
inline std::string CutTo(std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

/// Copies `size` bytes to `to`. Names, numbers and tags are short: two overlapping words at
/// most, without a call.
inline void CopyShort(char* to, const char* from, size_t size) {
  if (size >= 8 && size <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size < 4) {
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, size);
  }
}

}  // namespace quillmark
