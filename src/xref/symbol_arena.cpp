#include "xref/symbol_arena.h"

#include <new>

namespace quillmark {

uint32_t SymbolArena::Allocate(uint32_t size) {
  if (page_used_ + size > kPageSize) {
    if (!HasRoom()) throw std::bad_alloc();
    pages_.emplace_back(new uint8_t[kPageSize + kReadSlack]);
    // Offset 0 of the first page stays unused, so that no block is ever at kNone.
    page_used_ = pages_.size() == 1 ? 8 : 0;
  }
  uint32_t offset = static_cast<uint32_t>((pages_.size() - 1) << kPageBits) + page_used_;
  page_used_ += size;
  return offset;
}

}  // namespace quillmark
