/*
 * Supplies the pages that Allocate runs out of; only this step locks, since within a page a writer
 * changes nothing that other cursors use.
 */
#include "xref/symbol_arena.h"

#include <new>

namespace quillmark {

SymbolArena::SymbolArena()
    : pages_(std::make_unique<std::unique_ptr<uint8_t[]>[]>(kMaxPages)),
      ends_(std::make_unique<uint32_t[]>(kMaxPages)) {}

void SymbolArena::NewPage(Cursor& cursor) {
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[kPageSize + kReadSlack]);
  std::lock_guard lock(mutex_);
  // Thrown before anything changes: the cursor keeps its page and `bytes` frees itself.
  if (page_count_ == kMaxPages) throw std::bad_alloc();
  const auto page = static_cast<uint32_t>(page_count_++);
  pages_[page] = std::move(bytes);
  cursor.page_ = page;
  cursor.used_ = page == 0 ? kFirstOffset : 0;
  ends_[page] = cursor.used_;
  cursor.pages_.push_back(page);
}

}  // namespace quillmark
