#pragma once

#include <string_view>
#include <vector>

#include "tokenizer/token.h"

namespace quillmark {

/// The Pascal dialects that the VERSION option chooses among; 5 is today's Object Pascal
/// (Free Pascal and Delphi).
inline constexpr int kFirstDialect = 1;
inline constexpr int kLastDialect = 5;
inline constexpr int kObjectPascalDialect = 5;

/// The token rules of a dialect.
inline TokenRules DialectTokenRules(int dialect) {
  return dialect == kObjectPascalDialect ? TokenRules::kObjectPascal : TokenRules::kClassic;
}

/// The reserved words of a dialect, upper case; none for a dialect outside the known ones.
std::vector<std::string_view> ReservedWords(int dialect);

}  // namespace quillmark
