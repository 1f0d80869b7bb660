#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quillmark {

/// Storage for the names and line references of the symbol table: fixed pages that never
/// move, addressed by 32-bit offsets. Nothing is freed before the run ends. Each writer
/// allocates through a cursor of its own, on pages of its own: writers with different
/// cursors may allocate side by side, and every offset is read the same way.
class SymbolArena {
 public:
  static constexpr uint32_t kNone = 0;

  /// Bytes readable past the end of every page: a word read at the end of the last
  /// allocation stays in the page.
  static constexpr uint32_t kReadSlack = 8;

  /// Where one writer allocates next, and the pages it has filled, in order.
  class Cursor {
   public:
    const std::vector<uint32_t>& Pages() const { return pages_; }

   private:
    friend class SymbolArena;
    uint32_t page_ = 0;
    uint32_t used_ = kPageSize;
    std::vector<uint32_t> pages_;
  };

  SymbolArena();

  /// Reserves `size` bytes (at most a page) on the cursor's page and returns their offset;
  /// never kNone.
  uint32_t Allocate(Cursor& cursor, uint32_t size) {
    if (cursor.used_ + size > kPageSize) NewPage(cursor);
    const uint32_t offset = cursor.page_ << kPageBits | cursor.used_;
    cursor.used_ += size;
    ends_[cursor.page_] = cursor.used_;
    return offset;
  }
  uint8_t* At(uint32_t offset) { return pages_[offset >> kPageBits].get() + (offset & kPageMask); }
  const uint8_t* At(uint32_t offset) const {
    return pages_[offset >> kPageBits].get() + (offset & kPageMask);
  }
  /// The pages in use, and the offsets where the allocations of each begin and end: a walk
  /// over a page meets its allocations in order, when their sizes can be told from them.
  /// Read once no cursor allocates.
  size_t PageCount() const { return page_count_; }
  uint32_t PageBegin(size_t page) const {
    return static_cast<uint32_t>(page << kPageBits) + (page == 0 ? kFirstOffset : 0);
  }
  uint32_t PageEnd(size_t page) const {
    return static_cast<uint32_t>(page << kPageBits) + ends_[page];
  }

 private:
  static constexpr uint32_t kPageBits = 20;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  static constexpr uint32_t kPageMask = kPageSize - 1;
  static constexpr size_t kMaxPages = 4095;
  // Offset 0 of the first page stays unused, so that no allocation is ever at kNone.
  static constexpr uint32_t kFirstOffset = 8;

  /// Gives the cursor a fresh page; throws std::bad_alloc when no more can be addressed.
  void NewPage(Cursor& cursor);

  // Both hold a place for every page there can be, so that neither moves while writers
  // add pages and others read theirs.
  std::unique_ptr<std::unique_ptr<uint8_t[]>[]> pages_;
  std::unique_ptr<uint32_t[]> ends_;  // the bytes used of each page
  std::mutex mutex_;                  // for the page count, while writers take pages
  size_t page_count_ = 0;
};

}  // namespace quillmark
