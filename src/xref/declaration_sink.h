#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "declarations/declaration_finder.h"
#include "declarations/keywords.h"
#include "tokenizer/token.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// The tokenizer's sink when the run wants to know where names are declared: every token goes
/// to the declaration finder, and at the end of each line its identifiers go to the symbol
/// table in their order, marked where they are declared when the table keeps marks. The
/// table's budget is looked at after each identifier, as the plain sink does, so the scan
/// stops after the same identifier.
class DeclarationSink {
 public:
  static constexpr bool kEveryToken = true;

  DeclarationSink(SymbolTable& symbols, const KeywordTable& keywords);

  /// Begins line `number`, whose tokens follow; `text` stays valid until EndLine.
  void StartLine(int64_t number, std::string_view text);
  char* NameRoom() { return room_; }
  /// Takes the identifier; the scan goes on to the line's end in every case.
  bool Identifier(const Token& token);
  void OtherToken(const Token& token);
  /// Decides the line's declarations and enters its identifiers. False when the budget ran
  /// low on this line: the identifiers after the one that spent it are not entered.
  bool EndLine();
  /// After EndLine gave false: the scan stopped before the line's end, with bytes after the
  /// identifier that spent the budget (a stop at the line's very end lets the reading take
  /// one more step).
  bool StoppedInsideLine() const { return stop_end_ < line_.size(); }

 private:
  struct Word {
    uint32_t name_begin;  // in names_
    uint32_t name_length;
    uint32_t hash;
    uint32_t end;  // just after the identifier in the line
    Keyword keyword;
  };

  SymbolTable& symbols_;
  const KeywordTable& keywords_;
  DeclarationFinder finder_;
  std::string_view line_;
  uint32_t number_ = 0;
  std::vector<Word> words_;
  std::string names_;  // the names of the line's words, one after the other
  size_t stop_end_ = 0;
  char room_[kNameRoom];
};

}  // namespace quillmark
