#pragma once

#include <cstddef>
#include <string>

namespace quillmark {

/// Keeps the first `capacity` characters of a text, as every fixed-size text of the run does.
inline std::string CutTo(std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

}  // namespace quillmark
