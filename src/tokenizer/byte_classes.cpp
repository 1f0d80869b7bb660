/*
 * Builds the 256-entry table that tells the tokenizer in one lookup what a byte begins and which
 * runs it continues or ends. Each entry packs a TokenStart into its low four bits and the
 * ByteClasses::Bit flags above them. The constructor sends every byte through the caller's case
 * map first, so the tests here compare letters with capitals only. It then classes the bytes again
 * by plain ASCII casing to decide whether the table is an ordinary one.
 */
#include "tokenizer/byte_classes.h"

namespace quillmark {
namespace {

constexpr unsigned char kEndOfInput = 26;

bool StartsIdentifier(unsigned char c, bool object_pascal) {
  return (c >= 'A' && c <= 'Z') || c == '_' || (object_pascal && c >= 128);
}
bool GoesOnIdentifier(unsigned char c, bool object_pascal) {
  return StartsIdentifier(c, object_pascal) || (c >= '0' && c <= '9');
}

TokenStart StartOf(unsigned char c, bool object_pascal) {
  if (StartsIdentifier(c, object_pascal)) return TokenStart::kIdentifier;
  if (c >= '0' && c <= '9') return TokenStart::kDigit;
  if (object_pascal && c == '&') return TokenStart::kAmpersand;
  if (object_pascal && c == '%') return TokenStart::kPercent;
  switch (c) {
    case '\'':
      return TokenStart::kString;
    case '$':
      return TokenStart::kHex;
    case '{':
      return TokenStart::kBrace;
    case '(':
      return TokenStart::kParenthesis;
    // Code 26 lies below the space, so without a case of its own the default would class it as a
    // blank.
    case kEndOfInput:
      return TokenStart::kEnd;
    case '/':
      return TokenStart::kSlash;
    default:
      return c <= ' ' ? TokenStart::kBlank : TokenStart::kSymbol;
  }
}

/// The entry of a byte whose upper-cased value is `c`.
uint16_t ClassOf(unsigned char c, bool object_pascal) {
  TokenStart start = StartOf(c, object_pascal);
  // The start's value must stay below 16, or it would spill into kGoesOnIdentifier. For 'A' it is
  // 3, and the flags 0x10, 0x20 and 0x2000 make the entry 0x2033.
  auto bits = static_cast<uint16_t>(start);
  auto set = [&bits](bool condition, ByteClasses::Bit bit) {
    if (condition) bits = static_cast<uint16_t>(bits | bit);
  };
  bool end = c == kEndOfInput;
  set(GoesOnIdentifier(c, object_pascal), ByteClasses::kGoesOnIdentifier);
  set((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'), ByteClasses::kHexDigit);
  set(c >= '0' && c <= '9', ByteClasses::kDecimalDigit);
  set(c == '\'', ByteClasses::kQuote);
  set(c == '*', ByteClasses::kStar);
  set(c == '\'' || end, ByteClasses::kEndsString);
  set(c == '}' || end, ByteClasses::kEndsBrace);
  set(c == '*' || end, ByteClasses::kStarOrEnd);
  set(c == ')' || end, ByteClasses::kClosesParen);
  set(start == TokenStart::kIdentifier || start == TokenStart::kString ||
          start == TokenStart::kHex || start == TokenStart::kBrace ||
          start == TokenStart::kParenthesis || start == TokenStart::kEnd ||
          start == TokenStart::kSlash || start == TokenStart::kAmpersand,
      ByteClasses::kStartsToken);
  set(start == TokenStart::kBlank, ByteClasses::kBlank);
  set((c >= '0' && c <= '9') || c == '.' || c == '^', ByteClasses::kMayGoOnNumber);
  return bits;
}

}  // namespace

ByteClasses::ByteClasses(const std::array<unsigned char, 256>& upper, TokenRules rules) {
  const bool object_pascal = IsObjectPascal(rules);
  for (int byte = 0; byte < 256; ++byte) bits_[byte] = ClassOf(upper[byte], object_pascal);
  // Plain when every byte is classed as its plain ASCII self would be (a-z as A-Z, and
  // codes from 128 on as no ASCII character), and the bytes of names upper-case as usual.
  plain_ascii_ = true;
  for (int byte = 0; byte < 256; ++byte) {
    bool lower = byte >= 'a' && byte <= 'z';
    auto plain = static_cast<unsigned char>(lower ? byte - 32 : byte);
    bool name_char = lower || GoesOnIdentifier(plain, object_pascal);
    // A case map may change a byte outside names if its class stays the same. Mapping 228 to 196
    // passes under the classic rules, where both are symbols, but not under Object Pascal's, where
    // 228 is a name byte and must map to itself.
    if (bits_[byte] != ClassOf(plain, object_pascal) || (name_char && upper[byte] != plain)) {
      plain_ascii_ = false;
    }
  }
}

}  // namespace quillmark
