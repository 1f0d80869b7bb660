#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quillmark {

/// Storage for the names and line references of the symbol table: fixed pages that never
/// move, addressed by 32-bit offsets. Nothing is freed before the run ends.
class SymbolArena {
 public:
  static constexpr uint32_t kNone = 0;

  /// Bytes readable past the end of every page: a word read at the end of the last
  /// allocation stays in the page.
  static constexpr uint32_t kReadSlack = 8;

  /// Reserves `size` bytes (at most a page) and returns their offset; never kNone.
  uint32_t Allocate(uint32_t size);
  uint8_t* At(uint32_t offset) { return pages_[offset >> kPageBits].get() + (offset & kPageMask); }
  const uint8_t* At(uint32_t offset) const {
    return pages_[offset >> kPageBits].get() + (offset & kPageMask);
  }
  /// True while another page can still be addressed.
  bool HasRoom() const { return pages_.size() < kMaxPages; }
  /// The pages in use, and the offsets where the allocations of each begin and end: a walk
  /// over a page meets its allocations in order, when their sizes can be told from them.
  size_t PageCount() const { return pages_.size(); }
  uint32_t PageBegin(size_t page) const {
    return static_cast<uint32_t>(page << kPageBits) + (page == 0 ? kFirstOffset : 0);
  }
  uint32_t PageEnd(size_t page) const {
    return static_cast<uint32_t>(page << kPageBits) +
           (page + 1 == pages_.size() ? page_used_ : page_ends_[page]);
  }

 private:
  static constexpr uint32_t kPageBits = 20;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  static constexpr uint32_t kPageMask = kPageSize - 1;
  static constexpr size_t kMaxPages = 4095;
  // Offset 0 of the first page stays unused, so that no allocation is ever at kNone.
  static constexpr uint32_t kFirstOffset = 8;

  std::vector<std::unique_ptr<uint8_t[]>> pages_;
  uint32_t page_used_ = kPageSize;
  std::vector<uint32_t> page_ends_;  // the bytes used of each page before the last
};

}  // namespace quillmark
