#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "declarations/declaration_finder.h"
#include "declarations/keywords.h"
#include "declarations/token_feed.h"
#include "listing/listing_form.h"
#include "tokenizer/token.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// The tokenizer's sink when the run wants to know where names are declared: every token goes
/// to the declaration finder, and at the end of each line its identifiers go to the symbol
/// table in their order, marked where they are declared when the table keeps marks. The
/// table's budget is looked at after each identifier, as the plain sink does, so the scan
/// stops after the same identifier. With `keep_marks` it also keeps what each token of the
/// line is, for the HTML listing.
class DeclarationSink {
 public:
  static constexpr bool kEveryToken = true;

  DeclarationSink(SymbolTable& symbols, const KeywordTable& keywords, bool keep_marks = false);

  /// Begins line `number`, whose tokens follow; `text` stays valid until EndLine. Without
  /// `enter` no identifier of the line goes to the table: it is only marked.
  void StartLine(int64_t number, std::string_view text, bool enter = true);
  char* NameRoom();
  /// Takes the identifier; the scan goes on to the line's end in every case.
  bool Identifier(const Token& token);
  void OtherToken(const Token& token);
  /// Decides the line's declarations, and has entered its identifiers by then: a table with
  /// marks takes them now, one without as they come. False when the budget ran low on this
  /// line: the identifiers after the one that spent it are not entered.
  bool EndLine();
  /// After EndLine, with `keep_marks`: the line's tokens, identifiers marked where they are
  /// declared and linked to their entries when entered.
  LineMarks Marks() const { return LineMarks{marks_, names_}; }
  /// After EndLine gave false: the scan stopped before the line's end, with bytes after the
  /// identifier that spent the budget (a stop at the line's very end lets the reading take
  /// one more step).
  bool StoppedInsideLine() const { return stop_end_ < line_.size(); }

 private:
  struct Word {
    uint32_t name_begin;  // in names_
    uint32_t name_length;
    uint32_t hash;
    uint32_t end;   // just after the identifier in the line
    uint32_t mark;  // its place in marks_
    Keyword keyword;
    bool entered;  // the table holds it
    bool escaped;  // written "&NAME"
  };

  /// After an identifier ending at `end` went to the table: whether the budget ran low.
  void Spent(size_t end);

  SymbolTable& symbols_;
  const KeywordTable& keywords_;
  DeclarationFinder finder_;
  std::string_view line_;
  uint32_t number_ = 0;
  std::vector<Word> words_;           // a table with marks: the line's words
  std::vector<uint32_t> word_marks_;  // a table without: where each word's mark is
  std::string names_;                 // the names of the line's words, one after the other
  bool keep_marks_;
  std::vector<TextMark> marks_;
  bool entering_ = true;
  bool room_left_ = true;
  size_t stop_end_ = 0;
  char room_[kNameRoom];
};

// The steps of every token are inlined into the scan: the calls cost more than the steps.

inline char* DeclarationSink::NameRoom() {
  // A table without marks takes each name at once, from where the tokenizer builds it.
  return entering_ && room_left_ && !symbols_.Marks() ? symbols_.NameRoom() : room_;
}

inline bool DeclarationSink::Identifier(const Token& token) {
  Keyword keyword = FeedToken(finder_, keywords_, token, line_);
  const auto name_begin = static_cast<uint32_t>(names_.size());
  bool entered = false;
  // Reserved words record nothing in the table, which holds the same words.
  if (keyword == Keyword::kNone && entering_ && room_left_ && !symbols_.Marks()) {
    if (token.escaped) {
      symbols_.AddEscaped(token.name, token.hash, number_);
    } else {
      symbols_.Add(token.name, token.hash, number_);
    }
    entered = true;
    Spent(token.end);
  }
  if (symbols_.Marks()) {
    // The table takes the names at the line's end, once their declarations are known.
    words_.push_back(Word{name_begin, static_cast<uint32_t>(token.name.size()), token.hash,
                          static_cast<uint32_t>(token.end), static_cast<uint32_t>(marks_.size()),
                          keyword, entered, token.escaped});
    names_.append(token.name);
  } else if (keep_marks_) {
    word_marks_.push_back(static_cast<uint32_t>(marks_.size()));
    if (entered) names_.append(token.name);
  }
  if (keep_marks_) {
    // A name that is not in the table has no entry to link to.
    marks_.push_back(TextMark{static_cast<uint32_t>(token.begin), static_cast<uint32_t>(token.end),
                              keyword == Keyword::kNone ? MarkStyle::kName : MarkStyle::kReserved,
                              name_begin, entered ? static_cast<uint32_t>(token.name.size()) : 0});
  }
  return true;
}

inline void DeclarationSink::Spent(size_t end) {
  if (!symbols_.Overflowed()) return;
  room_left_ = false;
  stop_end_ = end;
}

/// How the HTML listing marks a token that is no identifier; false for one it leaves plain.
inline bool OtherTokenStyle(TokenKind kind, MarkStyle& style) {
  switch (kind) {
    case TokenKind::kComment:
      style = MarkStyle::kComment;
      return true;
    case TokenKind::kString:
      style = MarkStyle::kString;
      return true;
    case TokenKind::kNumber:
    case TokenKind::kHexNumber:
      style = MarkStyle::kNumber;
      return true;
    default:
      return false;
  }
}

inline void DeclarationSink::OtherToken(const Token& token) {
  FeedToken(finder_, keywords_, token, line_);
  if (!keep_marks_) return;
  MarkStyle style;
  if (!OtherTokenStyle(token.kind, style)) return;
  marks_.push_back(
      TextMark{static_cast<uint32_t>(token.begin), static_cast<uint32_t>(token.end), style});
}

}  // namespace quillmark
