#include "xref/symbol_arena.h"

#include <new>

namespace quillmark {

uint32_t SymbolArena::Allocate(uint32_t size) {
  if (page_used_ + size > kPageSize) {
    if (!HasRoom()) throw std::bad_alloc();
    if (!pages_.empty()) page_ends_.push_back(page_used_);
    pages_.emplace_back(new uint8_t[kPageSize + kReadSlack]);
    page_used_ = pages_.size() == 1 ? kFirstOffset : 0;
  }
  uint32_t offset = static_cast<uint32_t>((pages_.size() - 1) << kPageBits) + page_used_;
  page_used_ += size;
  return offset;
}

}  // namespace quillmark
