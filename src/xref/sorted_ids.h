#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "xref/malloc_buffer.h"

namespace quillmark {

/// The identifiers of a table in the order of their names, in a buffer of their own that the
/// sort fills: it was its keys' before, and is cut to the identifiers once they are in place.
class SortedIds {
 public:
  SortedIds() = default;
  /// Takes `buffer` (from malloc), which will hold `count` identifiers at its front.
  SortedIds(uint32_t* buffer, size_t count) : ids_(buffer), count_(count) {}

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const uint32_t* begin() const { return ids_.get(); }
  const uint32_t* end() const { return ids_.get() + count_; }
  uint32_t operator[](size_t k) const { return ids_.get()[k]; }
  operator std::span<const uint32_t>() const { return {begin(), count_}; }

  /// Gives back the buffer's memory past the identifiers.
  void Shrink() { CutBuffer(ids_, count_ * sizeof(uint32_t)); }

 private:
  MallocBuffer<uint32_t> ids_;
  size_t count_ = 0;
};

}  // namespace quillmark
