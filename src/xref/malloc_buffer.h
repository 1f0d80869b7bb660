#pragma once

#include <cstdlib>
#include <memory>

namespace quillmark {

/// A buffer from malloc or calloc, given back with free: the table's large arrays are made
/// with calloc, whose large blocks take no memory where they are not written, and cut with
/// realloc, which gives the rest back.
struct FreeBuffer {
  void operator()(void* buffer) const { std::free(buffer); }
};
template <class T>
using MallocBuffer = std::unique_ptr<T, FreeBuffer>;

/// Gives back the memory of `buffer` past `bytes`, which are kept.
template <class T>
void CutBuffer(MallocBuffer<T>& buffer, size_t bytes) {
  if (void* smaller = std::realloc(buffer.get(), bytes)) {
    (void)buffer.release();
    buffer.reset(static_cast<T*>(smaller));
  }
}

}  // namespace quillmark
