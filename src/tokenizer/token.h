#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmark {

/// What the tokenizer is inside when a line ends: the next line goes on with it. A line
/// break parts every other token.
enum class TokenizerState : uint8_t {
  kCode,             ///< between tokens
  kString,           ///< in a string: "'" ends it, "''" stands for a quote
  kBraceComment,     ///< in a "{" comment: "}" ends it
  kParenComment,     ///< in a "(*" comment: "*)" ends it
  kMultilineString,  ///< in a string opened by three quotes (or five, ...) at a line's end: a
                     ///< line that begins with as many quotes ends it
};

/// What a line's scan hands on to the next one: what it is inside, and for a string over
/// lines the quotes that opened it.
struct TokenizerCarry {
  TokenizerState state = TokenizerState::kCode;
  size_t quotes = 0;
  uint32_t depth = 0;   ///< where comments nest: the comments open, inside a comment
  bool in_asm = false;  ///< Object Pascal's rules: between "asm" and its "end"
  bool operator==(const TokenizerCarry&) const = default;
};

/// Which token rules apply: those of the older dialects, or those of today's Object Pascal
/// (dialect 5), which add "&name", "&17" and "%101", letters beyond ASCII in names, strings
/// that end at their line's end unless three quotes open them, the numbers of "asm" blocks
/// and "^M" character constants; in Free Pascal's own modes (FPC, OBJFPC) also comments that
/// nest. All know "//" comments and numbers with an exponent.
enum class TokenRules : uint8_t {
  kClassic,
  kObjectPascal,
  kObjectPascalNested,  ///< kObjectPascal, where "{ }" and "(* *)" comments nest
};

/// True for the rules of today's Object Pascal, nesting or not.
inline bool IsObjectPascal(TokenRules rules) { return rules != TokenRules::kClassic; }

enum class TokenKind : uint8_t {
  kIdentifier,
  kNumber,     ///< a run of decimal digits; with kObjectPascal also "&" and octal digits, or
               ///< "%" and binary digits
  kHexNumber,  ///< "$" and the hexadecimal digits after it
  kString,     ///< from "'" to "'", quotes included
  kComment,    ///< from "{" to "}" or from "(*" to "*)", brackets included, or from "//" to
               ///< the line's end
  kSymbol,     ///< one byte of anything else but blanks
};

/// A token, or the piece of a string or comment that lies on the line scanned. Offsets count
/// from the line's first byte; the piece that goes on from the line before begins at 0, and
/// one that goes on to the next line ends at the line's end.
struct Token {
  TokenKind kind;
  size_t begin;
  size_t end;
  std::string_view name;  ///< identifiers: their significant characters, upper-cased
  uint32_t hash = 0;      ///< identifiers: HashName(name)
  bool escaped = false;   ///< identifiers: written "&name", a name even where it is reserved
};

// The tokenizer hands its tokens to a sink, a class chosen at compile time:
//
//   struct Sink {
//     // false: identifiers alone (the cross-reference); true: every token.
//     static constexpr bool kEveryToken = ...;
//     // Where the next identifier's name is to be written: kNameRoom bytes.
//     char* NameRoom();
//     // An identifier, its name in the room last given; false stops the scan after it.
//     // A token.escaped name counts also when it is a reserved word.
//     bool Identifier(const Token& token);
//     // Every other token, when kEveryToken.
//     void OtherToken(const Token& token);
//   };

}  // namespace quillmark
