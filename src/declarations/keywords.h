#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmark {

/// What a word means to the search for declarations. Only a word that the dialect reserves
/// has a meaning other than kNone: in a dialect without UNIT, "unit" is a name like any other.
enum class Keyword : uint8_t {
  kNone,   ///< not reserved: an identifier
  kOther,  ///< reserved, with no part in declarations (BEGIN's kin are listed below)
  kProgram,
  kUnit,
  kLibrary,
  kUses,
  kExports,
  kLabel,
  kConst,
  kResourceString,
  kType,
  kVar,
  kThreadVar,
  kProcedure,
  kFunction,
  kConstructor,
  kDestructor,
  kOperator,
  kProcess,
  kProperty,
  kClass,
  kObject,
  kRecord,
  kInterface,
  kDispInterface,
  kCppClass,
  kPacked,
  kImplementation,
  kInitialization,
  kFinalization,
  kBegin,
  kAsm,
  kEnd,
  kCase,
  kTry,
  kOf,
  kTo,
  kDo,
  kDownto,
  kIn,
  kCount,  ///< the number of meanings, not a meaning
};

inline constexpr size_t kKeywordCount = static_cast<size_t>(Keyword::kCount);

/// The reserved words of a dialect with their meanings, found by a name's hash.
class KeywordTable {
 public:
  /// The words that `dialect` reserves; no word for a dialect outside the known ones.
  explicit KeywordTable(int dialect);

  /// The meaning of the upper-cased `name`, whose HashName is `hash`.
  Keyword Find(std::string_view name, uint32_t hash) const {
    for (uint32_t slot = hash & kMask;; slot = (slot + 1) & kMask) {
      const Entry& entry = entries_[slot];
      if (entry.word.empty()) return Keyword::kNone;
      if (entry.hash == hash && entry.word == name) return entry.keyword;
    }
  }

  /// Dialects from 5 on know today's words: classes, properties, generics, inline variables.
  bool Modern() const { return modern_; }

 private:
  static constexpr uint32_t kSlots = 256;  // at least four times the words of any dialect
  static constexpr uint32_t kMask = kSlots - 1;
  struct Entry {
    std::string_view word;
    uint32_t hash = 0;
    Keyword keyword = Keyword::kNone;
  };
  std::array<Entry, kSlots> entries_{};
  bool modern_ = false;
};

}  // namespace quillmark
