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
/// and "_", significant in kNameCapacity characters, upper-cased), strings, "{", "(*" and
/// "//" comments, "$" hexadecimal constants, numbers and symbols. A string or a comment may go
/// on over lines: the tokenizer keeps what it is inside from one line to the next. A line
/// break parts every other token: "(" at a line's end opens no comment, a "*" at a line's
/// end and a ")" at the next line's start close none, and a doubled quote never spans lines.
/// With TokenRules::kObjectPascal also "&name" (a name even where it is a reserved word), "&"
/// with octal and "%" with binary digits, the bytes of letters beyond ASCII in names (UTF-8
/// characters upper-cased one by one where the case map knows them), and strings over lines
/// that open with three quotes (or five, ...) at a line's end and close with as many at the
/// start of a later line.
class Tokenizer {
 public:
  /// The readable bytes that every line scanned must be followed by.
  static constexpr size_t kLinePadding = fast_scan::kLookahead;

  explicit Tokenizer(const UpperTable& upper, TokenRules rules = TokenRules::kClassic);

  /// Scans one line (followed by kLinePadding readable bytes) and hands its tokens to the
  /// sink. True when the whole line was scanned; false when the scan stopped inside it,
  /// because the sink asked to after an identifier or because a code 26 between tokens
  /// ended the input: no later line is to be scanned then.
  template <typename Sink>
  [[gnu::always_inline]] bool ScanLine(std::string_view line, Sink& sink) {
    return object_pascal_ ? Scan<true>(line, sink) : Scan<false>(line, sink);
  }

  TokenizerState State() const { return state_; }
  /// All that the scan of one line hands on to the next: lines scanned from the same carry
  /// give the same tokens.
  TokenizerCarry Carry() const {
    // The quotes of a string that has ended say nothing about the next line.
    return TokenizerCarry{state_,
                          state_ == TokenizerState::kMultilineString ? multiline_quotes_ : 0};
  }
  /// Goes on as if the line before had left `carry`.
  void SetCarry(TokenizerCarry carry) {
    state_ = carry.state;
    multiline_quotes_ = carry.quotes;
  }

 private:
  template <bool kObjectPascal, typename Sink>
  bool Scan(std::string_view line, Sink& sink);
  // Each finds where a string, a brace comment or a "(*" comment ends, looking from `j` on,
  // and leaves the state inside it when the line ends first.
  size_t StringEnd(const unsigned char* at, size_t j, size_t size);
  size_t BraceEnd(const unsigned char* at, size_t j, size_t size);
  size_t ParenEnd(const unsigned char* at, size_t j, size_t size);
  /// Where a string over lines ends on this line: after the quotes that close it, or at the
  /// line's end.
  size_t MultilineStringEnd(const unsigned char* at, size_t size);
  /// True when the quote at at[i] opens a string over lines: an odd number of quotes, three
  /// or more, and nothing but blanks after them; the state then is inside it.
  bool OpensMultilineString(const unsigned char* at, size_t i, size_t size);
  /// The identifier at at[0] through the case map, a byte at a time, for lines that are no
  /// plain ASCII.
  fast_scan::PlainIdentifier ReadIdentifier(const unsigned char* at, size_t size, char* name) const;
  /// The identifier at at[0] read again with each UTF-8 character upper-cased through the
  /// locale's mapping.
  fast_scan::PlainIdentifier ReadUtf8Identifier(const unsigned char* at, size_t size,
                                                char* name) const;
  /// Reads the identifier at at[0] as the rules and the case map want it.
  template <bool kObjectPascal>
  fast_scan::PlainIdentifier ReadName(const unsigned char* at, size_t size, char* name,
                                      bool plain) const {
    fast_scan::PlainIdentifier read = plain
                                          ? fast_scan::ReadIdentifier<kObjectPascal>(at, size, name)
                                          : ReadIdentifier(at, size, name);
    if constexpr (kObjectPascal) {
      if (read.beyond_ascii && utf8_upper_ != nullptr) read = ReadUtf8Identifier(at, size, name);
    }
    return read;
  }

  const std::array<unsigned char, 256>& upper_;
  Utf8UpperCase utf8_upper_;
  ByteClasses classes_;
  bool object_pascal_;
  TokenizerState state_ = TokenizerState::kCode;
  size_t multiline_quotes_ = 0;  // the quotes that opened the string over lines being read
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

inline size_t Tokenizer::MultilineStringEnd(const unsigned char* at, size_t size) {
  size_t j = 0;
  while (j < size && (at[j] == ' ' || at[j] == '\t')) ++j;
  size_t quotes = 0;
  while (j + quotes < size && at[j + quotes] == '\'' && quotes < multiline_quotes_) ++quotes;
  if (quotes < multiline_quotes_) return size;
  state_ = TokenizerState::kCode;
  return j + quotes;
}

inline bool Tokenizer::OpensMultilineString(const unsigned char* at, size_t i, size_t size) {
  size_t j = i;
  while (j < size && at[j] == '\'') ++j;
  size_t quotes = j - i;
  if (quotes < 3 || quotes % 2 == 0) return false;
  while (j < size && (at[j] == ' ' || at[j] == '\t')) ++j;
  if (j != size) return false;
  multiline_quotes_ = quotes;
  state_ = TokenizerState::kMultilineString;
  return true;
}

/// True at the UTF-8 byte order mark, which some editors put before a file's first line.
inline bool IsByteOrderMark(const unsigned char* at, size_t size) {
  return size >= 3 && at[0] == 0xEF && at[1] == 0xBB && at[2] == 0xBF;
}

// Inlined into the loop that reads the lines: its tables and state then stay at hand from
// one line to the next.
template <bool kObjectPascal, typename Sink>
[[gnu::always_inline]] inline bool Tokenizer::Scan(std::string_view line, Sink& sink) {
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
    case TokenizerState::kMultilineString:
      i = MultilineStringEnd(at, size);
      EmitToken(sink, TokenKind::kString, 0, i);
      break;
  }
  while (i < size) {
    if constexpr (!Sink::kEveryToken) {
      // Only identifiers are wanted: step over all that starts none.
      if (plain) {
        i = fast_scan::NextTokenStart<kObjectPascal>(at, i, size);
        if (i == size) break;
      }
    }
    const size_t begin = i;
    switch (classes_.Start(at[i])) {
      case TokenStart::kBlank:
      case TokenStart::kSymbol:
      case TokenStart::kDigit:
      case TokenStart::kPercent:
        if constexpr (Sink::kEveryToken) {
          TokenStart start = classes_.Start(at[i]);
          ++i;
          if (start == TokenStart::kBlank) {
            while (i < size && (classes_[at[i]] & ByteClasses::kBlank) != 0) ++i;
          } else if (start == TokenStart::kDigit) {
            while (i < size && (classes_[at[i]] & ByteClasses::kDecimalDigit) != 0) ++i;
            EmitToken(sink, TokenKind::kNumber, begin, i);
          } else if (start == TokenStart::kPercent && i < size && (at[i] == '0' || at[i] == '1')) {
            while (i < size && (at[i] == '0' || at[i] == '1')) ++i;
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
        if constexpr (kObjectPascal) {
          if (at[i] == 0xEF && IsByteOrderMark(at + i, size - i)) {
            i += 3;  // a blank, as far as the tokens go
            break;
          }
        }
        char* name = sink.NameRoom();
        fast_scan::PlainIdentifier read = ReadName<kObjectPascal>(at + i, size - i, name, plain);
        i += read.consumed;
        if (!sink.Identifier(Token{TokenKind::kIdentifier, begin, i,
                                   std::string_view(name, read.length), read.hash})) {
          return i == size;
        }
        break;
      }
      case TokenStart::kAmpersand:
        // Only Object Pascal's rules class a byte so.
        if (i + 1 < size && classes_.Start(at[i + 1]) == TokenStart::kIdentifier &&
            !IsByteOrderMark(at + i + 1, size - i - 1)) {
          char* name = sink.NameRoom();
          fast_scan::PlainIdentifier read =
              ReadName<kObjectPascal>(at + i + 1, size - i - 1, name, plain);
          i += 1 + read.consumed;
          if (!sink.Identifier(Token{TokenKind::kIdentifier, begin, i,
                                     std::string_view(name, read.length), read.hash, true})) {
            return i == size;
          }
          break;
        }
        ++i;
        if (i < size && at[i] >= '0' && at[i] <= '7') {
          while (i < size && at[i] >= '0' && at[i] <= '7') ++i;
          EmitToken(sink, TokenKind::kNumber, begin, i);
        } else {
          EmitToken(sink, TokenKind::kSymbol, begin, i);
        }
        break;
      case TokenStart::kString:
        if constexpr (kObjectPascal) {
          if (i + 1 < size && at[i + 1] == '\'' && OpensMultilineString(at, i, size)) {
            i = size;
            EmitToken(sink, TokenKind::kString, begin, i);
            break;
          }
        }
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
      case TokenStart::kSlash:
        if (i + 1 < size && at[i + 1] == '/') {
          i = size;
          EmitToken(sink, TokenKind::kComment, begin, i);
          break;
        }
        ++i;
        EmitToken(sink, TokenKind::kSymbol, begin, i);
        break;
      case TokenStart::kEnd:
        return false;
    }
  }
  return true;
}

}  // namespace quillmark
