#pragma once

#include "listing/source_reader.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// Picks the identifiers out of the character stream, stepping over strings, both kinds of
/// comment and hexadecimal constants, and enters them with their line numbers.
class Scanner {
 public:
  /// Scanning goes on only while more than this is left of the symbol table's budget.
  static constexpr int64_t kMemoryReserve = 100;

  Scanner(SourceReader& reader, SymbolTable& symbols) : reader_(reader), symbols_(symbols) {}

  /// Scans to the end of the input, or until the budget runs low.
  void ScanSource();
  /// Consumes one token that starts at the current character.
  void ScanToken();

 private:
  void ScanIdentifier();
  void SkipString();
  void SkipBraceComment();
  void SkipParenthesisOrComment();

  SourceReader& reader_;
  SymbolTable& symbols_;
};

}  // namespace quillmark
