#pragma once

#include <cstdint>

#include "tokenizer/token.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// The tokenizer's sink for the cross-reference: every identifier goes to the symbol table
/// with the number of the line it stands on. The scan stops when the table's budget runs low.
class CrossReferenceSink {
 public:
  static constexpr bool kEveryToken = false;

  explicit CrossReferenceSink(SymbolTable& symbols) : symbols_(symbols) {}

  /// The number of the line that the identifiers to come stand on, at most
  /// SymbolTable::kLastLine: the table records line numbers in 32 bits.
  void SetLine(int64_t number) { line_ = static_cast<uint32_t>(number); }

  char* NameRoom() { return symbols_.NameRoom(); }
  bool Identifier(const Token& token) {
    if (token.escaped) {
      symbols_.AddEscaped(token.name, token.hash, line_);
    } else {
      symbols_.Add(token.name, token.hash, line_);
    }
    return !symbols_.Overflowed();
  }
  void OtherToken(const Token&) {}

 private:
  SymbolTable& symbols_;
  uint32_t line_ = 0;
};

}  // namespace quillmark
