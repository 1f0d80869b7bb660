#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tokenizer/dialect.h"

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

/// A reserved word with every fact the run knows of it.
struct ReservedWord {
  std::string_view word;  ///< upper case
  uint8_t dialects;       ///< the Bit of each dialect that reserves it
  Keyword keyword;        ///< its meaning to the search for declarations
};

/// No dialect reserves more words than this (dialect 5 reserves 69).
inline constexpr size_t kMostReservedWords = 80;

/// The reserved words of every dialect, one row a word, in alphabetical order.
std::span<const ReservedWord> ReservedWordRows();

/// The reserved words of a dialect, upper case, in alphabetical order.
std::vector<std::string_view> ReservedWords(Dialect dialect);

}  // namespace quillmark
