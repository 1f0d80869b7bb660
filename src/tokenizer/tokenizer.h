#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/identifier_name.h"
#include "base/upper_table.h"
#include "tokenizer/byte_classes.h"
#include "tokenizer/fast_scan.h"
#include "tokenizer/token.h"

namespace quillmark {

/// The token rules of Pascal source, applied a line at a time: identifiers (letters, digits
/// and "_", significant in kNameCapacity characters, upper-cased), strings, "{" and "(*"
/// comments, "$" hexadecimal constants, numbers and symbols. A string or a comment may go
/// on over lines: the tokenizer keeps what it is inside from one line to the next. A line
/// break parts every other token: "(" at a line's end opens no comment, a "*" at a line's
/// end and a ")" at the next line's start close none, and a doubled quote never spans lines.
class Tokenizer {
 public:
  /// The readable bytes that every line scanned must be followed by.
  static constexpr size_t kLinePadding = fast_scan::kLookahead;

  explicit Tokenizer(const UpperTable& upper);

  /// Scans one line (followed by kLinePadding readable bytes) and hands its tokens to the
  /// sink. True when the whole line was scanned; false when the scan stopped inside it,
  /// because the sink asked to after an identifier or because a code 26 between tokens
  /// ended the input: no later line is to be scanned then.
  template <typename Sink>
  bool ScanLine(std::string_view line, Sink& sink);

  TokenizerState State() const { return state_; }

 private:
  // Each finds where a string, a brace comment or a "(*" comment ends, looking from `j` on,
  // and leaves the state inside it when the line ends first.
  size_t StringEnd(const unsigned char* at, size_t j, size_t size);
  size_t BraceEnd(const unsigned char* at, size_t j, size_t size);
  size_t ParenEnd(const unsigned char* at, size_t j, size_t size);
  /// The identifier at at[0] through the case map, a byte at a time, for lines that are no
  /// plain ASCII.
  fast_scan::PlainIdentifier ReadIdentifier(const unsigned char* at, size_t size, char* name) const;

  const std::array<unsigned char, 256>& upper_;
  ByteClasses classes_;
  TokenizerState state_ = TokenizerState::kCode;
};

[[gnu::always_inline]] inline size_t Tokenizer::StringEnd(const unsigned char* at, size_t j,
                                                          size_t size) {
  for (;;) {
    if (classes_.PlainAscii()) {
      j = fast_scan::NextStop(at, j, size, '\'');
    } else {
      while (j < size && (classes_[at[j]] & ByteClasses::kEndsString) == 0) ++j;
    }
    if (j == size) {
      state_ = TokenizerState::kString;
      return size;
    }
    ++j;  // the closing quote
    // A second quote right after the first is a doubled quote inside the string.
    if (j == size || (classes_[at[j]] & ByteClasses::kQuote) == 0) {
      state_ = TokenizerState::kCode;
      return j;
    }
    ++j;
  }
}

[[gnu::always_inline]] inline size_t Tokenizer::BraceEnd(const unsigned char* at, size_t j,
                                                         size_t size) {
  if (classes_.PlainAscii()) {
    j = fast_scan::NextStop(at, j, size, '}');
  } else {
    while (j < size && (classes_[at[j]] & ByteClasses::kEndsBrace) == 0) ++j;
  }
  if (j == size) {
    state_ = TokenizerState::kBraceComment;
    return size;
  }
  state_ = TokenizerState::kCode;
  return j + 1;
}

[[gnu::always_inline]] inline size_t Tokenizer::ParenEnd(const unsigned char* at, size_t j,
                                                         size_t size) {
  for (;;) {
    if (classes_.PlainAscii()) {
      j = fast_scan::NextStop(at, j, size, '*');
    } else {
      while (j < size && (classes_[at[j]] & ByteClasses::kStarOrEnd) == 0) ++j;
    }
    // A "*" on the line's last byte closes nothing: the line break comes between.
    if (j + 1 >= size) {
      state_ = TokenizerState::kParenComment;
      return size;
    }
    ++j;
    if ((classes_[at[j]] & ByteClasses::kClosesParen) != 0) {
      state_ = TokenizerState::kCode;
      return j + 1;
    }
  }
}

/// Hands a token other than an identifier to a sink that wants every token.
template <typename Sink>
[[gnu::always_inline]] inline void EmitToken([[maybe_unused]] Sink& sink,
                                             [[maybe_unused]] TokenKind kind,
                                             [[maybe_unused]] size_t begin,
                                             [[maybe_unused]] size_t end) {
  if constexpr (Sink::kEveryToken) sink.OtherToken(Token{kind, begin, end, {}, 0});
}

// Inlined into the loop that reads the lines: its tables and state then stay at hand from
// one line to the next.
template <typename Sink>
[[gnu::always_inline]] inline bool Tokenizer::ScanLine(std::string_view line, Sink& sink) {
  const auto* at = reinterpret_cast<const unsigned char*>(line.data());
  const size_t size = line.size();
  const bool plain = classes_.PlainAscii();
  size_t i = 0;
  // The string or comment that the line before left open goes on first.
  switch (state_) {
    case TokenizerState::kCode:
      break;
    case TokenizerState::kString:
      i = StringEnd(at, 0, size);
      EmitToken(sink, TokenKind::kString, 0, i);
      break;
    case TokenizerState::kBraceComment:
      i = BraceEnd(at, 0, size);
      EmitToken(sink, TokenKind::kComment, 0, i);
      break;
    case TokenizerState::kParenComment:
      i = ParenEnd(at, 0, size);
      EmitToken(sink, TokenKind::kComment, 0, i);
      break;
  }
  while (i < size) {
    if constexpr (!Sink::kEveryToken) {
      // Only identifiers are wanted: step over all that starts none.
      if (plain) {
        i = fast_scan::NextTokenStart(at, i, size);
        if (i == size) break;
      }
    }
    const size_t begin = i;
    switch (classes_.Start(at[i])) {
      case TokenStart::kBlank:
      case TokenStart::kSymbol:
      case TokenStart::kDigit:
        if constexpr (Sink::kEveryToken) {
          TokenStart start = classes_.Start(at[i]);
          ++i;
          if (start == TokenStart::kBlank) {
            while (i < size && (classes_[at[i]] & ByteClasses::kBlank) != 0) ++i;
          } else if (start == TokenStart::kDigit) {
            while (i < size && (classes_[at[i]] & ByteClasses::kDecimalDigit) != 0) ++i;
            EmitToken(sink, TokenKind::kNumber, begin, i);
          } else {
            EmitToken(sink, TokenKind::kSymbol, begin, i);
          }
        } else {
          ++i;
          while (i < size && (classes_[at[i]] & ByteClasses::kStartsToken) == 0) ++i;
        }
        break;
      case TokenStart::kIdentifier: {
        char* name = sink.NameRoom();
        fast_scan::PlainIdentifier read = plain ? fast_scan::ReadIdentifier(at + i, size - i, name)
                                                : ReadIdentifier(at + i, size - i, name);
        i += read.consumed;
        if (!sink.Identifier(Token{TokenKind::kIdentifier, begin, i,
                                   std::string_view(name, read.length), read.hash})) {
          return i == size;
        }
        break;
      }
      case TokenStart::kString:
        i = StringEnd(at, i + 1, size);
        EmitToken(sink, TokenKind::kString, begin, i);
        break;
      case TokenStart::kHex:
        ++i;
        while (i < size && (classes_[at[i]] & ByteClasses::kHexDigit) != 0) ++i;
        EmitToken(sink, TokenKind::kHexNumber, begin, i);
        break;
      case TokenStart::kBrace:
        i = BraceEnd(at, i + 1, size);
        EmitToken(sink, TokenKind::kComment, begin, i);
        break;
      case TokenStart::kParenthesis:
        if (i + 1 == size || (classes_[at[i + 1]] & ByteClasses::kStar) == 0) {
          ++i;
          EmitToken(sink, TokenKind::kSymbol, begin, i);
          break;
        }
        i = ParenEnd(at, i + 2, size);
        EmitToken(sink, TokenKind::kComment, begin, i);
        break;
      case TokenStart::kEnd:
        return false;
    }
  }
  return true;
}

}  // namespace quillmark
