#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tokenizer/dialect.h"
#include "tokenizer/reserved_words.h"

namespace quillmark {

/// The reserved words of a dialect with their meanings, found by a name's hash.
class KeywordTable {
 public:
  /// The words that `dialect` reserves, from the one table of reserved words.
  explicit KeywordTable(Dialect dialect);

  /// The meaning of the upper-cased `name`, whose HashName is `hash`.
  Keyword Find(std::string_view name, uint32_t hash) const {
    for (uint32_t slot = hash & kMask;; slot = (slot + 1) & kMask) {
      const Entry& entry = entries_[slot];
      if (entry.word.empty()) return Keyword::kNone;
      if (entry.hash == hash && entry.word == name) return entry.keyword;
    }
  }

  /// The dialect whose words these are.
  const Dialect& OfDialect() const { return dialect_; }

 private:
  static constexpr uint32_t kSlots = 256;
  static_assert(kSlots >= 3 * kMostReservedWords, "a slot at most in three is taken");
  static constexpr uint32_t kMask = kSlots - 1;
  struct Entry {
    std::string_view word;
    uint32_t hash = 0;
    Keyword keyword = Keyword::kNone;
  };
  std::array<Entry, kSlots> entries_{};
  Dialect dialect_;
};

}  // namespace quillmark
