#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

  /// Where at[i] (a letter, i > 0) goes on a number or a character constant rather than
  /// starting a name, the end of that; otherwise i. An exponent after digits ("1E5", "2.5E+10",
  /// "1.e5") in every dialect; with Object Pascal's rules the letters of a number in an "asm"
  /// block ("0FFh", "$0x10"), and "^M" after an operator, "(", "," or "=".
  size_t NumberGoesOn(const unsigned char* at, size_t i, size_t size) const;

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
    // The quotes of a string that has ended, and the depth of a comment that has, say
    // nothing about the next line.
    const bool comment =
        state_ == TokenizerState::kBraceComment || state_ == TokenizerState::kParenComment;
    return TokenizerCarry{state_,
                          state_ == TokenizerState::kMultilineString ? multiline_quotes_ : 0,
                          nested_ && comment ? depth_ : 0, in_asm_};
  }
  /// Goes on as if the line before had left `carry`.
  void SetCarry(TokenizerCarry carry) {
    state_ = carry.state;
    multiline_quotes_ = carry.quotes;
    depth_ = carry.depth;
    in_asm_ = carry.in_asm;
  }

  // Where strings and comments end, for the reading that must know which "{$" is a directive
  // (ScanLine uses the same): each takes the line at `at` of `size` bytes and returns where
  // what it skips ends, leaving the state inside it when the line ends first.
  /// The string or comment that the line before left open, from the line's start.
  size_t SkipOpen(const unsigned char* at, size_t size);
  /// The string that opens at at[i], a quote.
  size_t SkipString(const unsigned char* at, size_t i, size_t size) {
    if (object_pascal_ && i + 1 < size && at[i + 1] == '\'' && OpensMultilineString(at, i, size)) {
      return size;
    }
    return StringEnd(at, i + 1, size);
  }
  /// The comment that opens at at[i], "{".
  size_t SkipBrace(const unsigned char* at, size_t i, size_t size) {
    depth_ = 1;
    return BraceEnd(at, i + 1, size);
  }
  /// The comment that opens at at[i], "(" before "*".
  size_t SkipParen(const unsigned char* at, size_t i, size_t size) {
    depth_ = 1;
    return ParenEnd(at, i + 2, size);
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

  /// Notes "asm" and the "end" after it, read into `name` (`length` bytes, upper-cased).
  void NoteAsm(const char* name, size_t length) {
    if (length != 3) return;
    if (!in_asm_ && std::memcmp(name, "ASM", 3) == 0) in_asm_ = true;
    if (in_asm_ && std::memcmp(name, "END", 3) == 0) in_asm_ = false;
  }

  const std::array<unsigned char, 256>& upper_;
  Utf8UpperCase utf8_upper_;
  ByteClasses classes_;
  bool object_pascal_;
  bool nested_;
  TokenizerState state_ = TokenizerState::kCode;
  size_t multiline_quotes_ = 0;  // the quotes that opened the string over lines being read
  uint32_t depth_ = 0;           // where comments nest: the comments open
  bool in_asm_ = false;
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
      // Today's Pascal ends a string at its line's end; only three quotes open one that goes on.
      state_ = object_pascal_ ? TokenizerState::kCode : TokenizerState::kString;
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
  if (nested_) {
    // Each "{" opens one more, each "}" closes one.
    for (;;) {
      if (classes_.PlainAscii()) {
        j = fast_scan::NextStop2(at, j, size, '{', '}');
      } else {
        while (j < size && at[j] != '{' && (classes_[at[j]] & ByteClasses::kEndsBrace) == 0) ++j;
      }
      if (j == size) {
        state_ = TokenizerState::kBraceComment;
        return size;
      }
      if (at[j] == '{') {
        ++depth_;
      } else if (at[j] != '}' || --depth_ == 0) {
        depth_ = 0;
        state_ = TokenizerState::kCode;
        return j + 1;
      }
      ++j;
    }
  }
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
  if (nested_) {
    // Each "(*" opens one more ("(*)" closes one, as "*)" does), each "*)" closes one.
    for (;;) {
      if (classes_.PlainAscii()) {
        j = fast_scan::NextStop2(at, j, size, '*', '(');
      } else {
        while (j < size && at[j] != '(' && (classes_[at[j]] & ByteClasses::kStarOrEnd) == 0) ++j;
      }
      if (j + 1 >= size) {
        state_ = TokenizerState::kParenComment;
        return size;
      }
      if (at[j] == '(') {
        if (at[j + 1] != '*') {
          ++j;
          continue;
        }
        if (j + 2 >= size || at[j + 2] != ')') {
          ++depth_;
          j += 2;
          continue;
        }
        ++j;  // "(*)": its "*)" closes
      }
      ++j;
      if ((classes_[at[j]] & ByteClasses::kClosesParen) != 0 && (at[j] != ')' || --depth_ == 0)) {
        depth_ = 0;
        state_ = TokenizerState::kCode;
        return j + 1;
      }
      if (at[j] == ')') ++j;
    }
  }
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

[[gnu::always_inline]] inline size_t Tokenizer::SkipOpen(const unsigned char* at, size_t size) {
  switch (state_) {
    case TokenizerState::kCode:
      return 0;
    case TokenizerState::kString:
      return StringEnd(at, 0, size);
    case TokenizerState::kBraceComment:
      return BraceEnd(at, 0, size);
    case TokenizerState::kParenComment:
      return ParenEnd(at, 0, size);
    case TokenizerState::kMultilineString:
      return MultilineStringEnd(at, size);
  }
  return 0;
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
  if (state_ != TokenizerState::kCode) {
    const TokenKind kind =
        state_ == TokenizerState::kString || state_ == TokenizerState::kMultilineString
            ? TokenKind::kString
            : TokenKind::kComment;
    i = SkipOpen(at, size);
    EmitToken(sink, kind, 0, i);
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
        // Only an E after a digit or ".", and with Object Pascal's rules a letter after "^"
        // or in an "asm" block, can go on a number or be a character: most names are decided
        // by their first byte.
        if (i > 0) {
          bool may_go_on = (at[i] | 0x20) == 'e';
          if constexpr (kObjectPascal) may_go_on = may_go_on || in_asm_ || at[i - 1] == '^';
          if (may_go_on && (classes_[at[i - 1]] & ByteClasses::kMayGoOnNumber) != 0) {
            if (const size_t end = NumberGoesOn(at, i, size); end != i) {
              EmitToken(sink, at[i - 1] == '^' ? TokenKind::kString : TokenKind::kNumber, i, end);
              i = end;
              break;
            }
          }
        }
        char* name = sink.NameRoom();
        fast_scan::PlainIdentifier read = ReadName<kObjectPascal>(at + i, size - i, name, plain);
        if constexpr (kObjectPascal) NoteAsm(name, read.length);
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
        i = SkipString(at, i, size);
        EmitToken(sink, TokenKind::kString, begin, i);
        break;
      case TokenStart::kHex:
        ++i;
        while (i < size && (classes_[at[i]] & ByteClasses::kHexDigit) != 0) ++i;
        EmitToken(sink, TokenKind::kHexNumber, begin, i);
        break;
      case TokenStart::kBrace:
        i = SkipBrace(at, i, size);
        EmitToken(sink, TokenKind::kComment, begin, i);
        break;
      case TokenStart::kParenthesis:
        if (i + 1 == size || (classes_[at[i + 1]] & ByteClasses::kStar) == 0) {
          ++i;
          EmitToken(sink, TokenKind::kSymbol, begin, i);
          break;
        }
        i = SkipParen(at, i, size);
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
