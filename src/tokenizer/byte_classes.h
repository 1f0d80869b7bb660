#pragma once

#include <array>
#include <cstdint>

#include "tokenizer/token.h"

namespace quillmark {

/// What a byte can begin when the tokenizer meets it between tokens.
enum class TokenStart : uint8_t {
  kBlank,        ///< a space or a control code: between tokens
  kSymbol,       ///< any other byte that begins no longer token: one byte of punctuation
  kDigit,        ///< a run of decimal digits
  kIdentifier,   ///< a letter or "_"
  kString,       ///< "'"
  kHex,          ///< "$" and the hexadecimal digits after it
  kBrace,        ///< "{", a comment up to "}"
  kParenthesis,  ///< "(", a comment when "*" follows
  kEnd,          ///< code 26, which ends the input wherever it stands between tokens
  kSlash,        ///< "/", a comment to the line's end when "/" follows
  kAmpersand,    ///< Object Pascal's "&": a name that may be a reserved word, or octal digits
  kPercent,      ///< Object Pascal's "%": binary digits
};

/// The token rules' view of every byte as read, decided by the byte's upper-cased value:
/// one entry a byte, holding what the byte begins and the runs it belongs to.
class ByteClasses {
 public:
  /// Runs and stops that a byte belongs to, one bit each.
  enum Bit : uint16_t {
    kGoesOnIdentifier = 1u << 4,  ///< A-Z, "_" and 0-9; with Object Pascal's rules also the
                                  ///< bytes of letters beyond ASCII (128 and up)
    kHexDigit = 1u << 5,          ///< 0-9, A-F
    kDecimalDigit = 1u << 6,      ///< 0-9
    kQuote = 1u << 7,             ///< "'": doubles a quote inside a string
    kStar = 1u << 8,              ///< "*": opens a comment after "("
    kEndsString = 1u << 9,        ///< "'" or code 26
    kEndsBrace = 1u << 10,        ///< "}" or code 26
    kStarOrEnd = 1u << 11,        ///< "*" or code 26: may end a "(*" comment
    kClosesParen = 1u << 12,      ///< ")" or code 26, after kStarOrEnd
    kStartsToken = 1u << 13,      ///< what an identifier scan must stop for: a letter or "_",
                                  ///< "'", "$", "{", "(", "/", code 26, and with Object
                                  ///< Pascal's rules "&"
    kBlank = 1u << 14,            ///< a space or a control code
    kMayGoOnNumber = 1u << 15,    ///< 0-9, "." and "^": a letter after one may belong to a
                                  ///< number ("1E5") or be a character ("^M")
  };
  static constexpr uint16_t kStartMask = 0xF;

  /// The classes for the run's case map (a byte is classed by its upper-cased value) and
  /// token rules.
  ByteClasses(const std::array<unsigned char, 256>& upper, TokenRules rules);

  uint16_t operator[](unsigned char byte) const { return bits_[byte]; }
  TokenStart Start(unsigned char byte) const {
    return static_cast<TokenStart>(bits_[byte] & kStartMask);
  }
  /// True when every byte is classed as plain ASCII would class it, letters cased as usual,
  /// and bytes from 128 up are left as they are: lines can then be read sixteen bytes a step.
  bool PlainAscii() const { return plain_ascii_; }

 private:
  std::array<uint16_t, 256> bits_{};
  bool plain_ascii_ = false;
};

}  // namespace quillmark
