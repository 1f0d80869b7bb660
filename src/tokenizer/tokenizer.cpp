#include "tokenizer/tokenizer.h"

#include "base/utf8.h"

namespace quillmark {

Tokenizer::Tokenizer(const UpperTable& upper, TokenRules rules)
    : upper_(upper.Map()),
      utf8_upper_(upper.Utf8Upper()),
      classes_(upper_, rules),
      object_pascal_(IsObjectPascal(rules)),
      nested_(rules == TokenRules::kObjectPascalNested) {}

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

/// The bytes before "^" that make "^M" a character rather than a pointer's caret: the end of
/// an operator, "(", "[", "," or "=" (also of ":=").
bool OpensCharacter(unsigned char c) {
  switch (c) {
    case '(':
    case '[':
    case ',':
    case '=':
    case '+':
    case '-':
    case '*':
    case '/':
    case '<':
    case '>':
      return true;
    default:
      return false;
  }
}

}  // namespace

size_t Tokenizer::NumberGoesOn(const unsigned char* at, size_t i, size_t size) const {
  const unsigned char before = at[i - 1];
  auto name_char = [this](unsigned char c) {
    return (classes_[c] & ByteClasses::kGoesOnIdentifier) != 0;
  };
  if (before == '^') {
    // "^M" alone, after an operator: the character 13, no name.
    if (!object_pascal_ || (i + 1 < size && name_char(at[i + 1]))) return i;
    size_t j = i - 1;
    while (j > 0 && (at[j - 1] == ' ' || at[j - 1] == '\t')) --j;
    return j > 0 && OpensCharacter(at[j - 1]) ? i + 1 : i;
  }
  if (object_pascal_ && in_asm_ && IsDigit(before)) {
    // The assembler's numbers: "0FFh", "101b", "0x10", "$0x10".
    while (i < size && name_char(at[i])) ++i;
    return i;
  }
  if ((at[i] | 0x20) != 'e') return i;
  if (before == '.') {
    // "1.e5", not "a1.e5" (a field) nor "1..e5" (a range).
    size_t j = i - 1;
    if (j == 0 || !IsDigit(at[j - 1])) return i;
    while (j > 0 && IsDigit(at[j - 1])) --j;
    if (j > 0 && (name_char(at[j - 1]) || at[j - 1] == '.')) return i;
  } else if (!IsDigit(before)) {
    return i;
  }
  size_t j = i + 1;
  if (j < size && (at[j] == '+' || at[j] == '-')) ++j;
  if (j == size || !IsDigit(at[j])) return i;
  while (j < size && IsDigit(at[j])) ++j;
  return j;
}

fast_scan::PlainIdentifier Tokenizer::ReadIdentifier(const unsigned char* at, size_t size,
                                                     char* name) const {
  // The name is hashed as it is collected, and stored a word at a time.
  NameHasher hasher;
  uint64_t word = 0;
  size_t length = 0;
  size_t i = 0;
  unsigned beyond_ascii = 0;
  do {
    beyond_ascii |= at[i] & 0x80u;
    word |= static_cast<uint64_t>(upper_[at[i]]) << (8 * (length % 8));
    ++i;
    if (++length % 8 == 0) {
      StoreNameWord(name + length - 8, word);
      hasher.Add(word);
      word = 0;
    }
  } while (i < size && (classes_[at[i]] & ByteClasses::kGoesOnIdentifier) != 0 &&
           length < kNameCapacity);
  while (i < size && (classes_[at[i]] & ByteClasses::kGoesOnIdentifier) != 0) ++i;
  if (length % 8 != 0) {
    StoreNameWord(name + length / 8 * 8, word);
    hasher.Add(word);
  }
  return fast_scan::PlainIdentifier{i, static_cast<uint32_t>(length), hasher.Finish(length),
                                    beyond_ascii != 0};
}

fast_scan::PlainIdentifier Tokenizer::ReadUtf8Identifier(const unsigned char* at, size_t size,
                                                         char* name) const {
  size_t length = 0;
  size_t i = 0;
  bool full = false;
  do {
    char character[4];
    size_t written = 1;
    size_t read = 1;
    if (at[i] < 0x80) {
      character[0] = static_cast<char>(upper_[at[i]]);
    } else if (Utf8Character decoded = DecodeUtf8(at + i, size - i); decoded.bytes != 0) {
      char32_t upper = utf8_upper_(decoded.code);
      // A mapping that leaves Unicode, or lands on ASCII other than a letter, keeps the
      // character as written.
      bool usable = IsScalarValue(upper) && (upper >= 0x80 || (upper >= 'A' && upper <= 'Z'));
      read = decoded.bytes;
      written = EncodeUtf8(usable ? upper : decoded.code, character);
    } else {
      character[0] = static_cast<char>(at[i]);  // a byte of a broken sequence stays as it is
    }
    // Only whole characters count among the significant bytes.
    if (!full && length + written <= kNameCapacity) {
      for (size_t k = 0; k < written; ++k) name[length++] = character[k];
    } else {
      full = true;
    }
    i += read;
  } while (i < size && (classes_[at[i]] & ByteClasses::kGoesOnIdentifier) != 0);
  // Zeros fill the last word, as the name room wants it.
  for (size_t k = length; k % 8 != 0; ++k) name[k] = 0;
  std::string_view text(name, length);
  return fast_scan::PlainIdentifier{i, static_cast<uint32_t>(length), HashName(text), true};
}

}  // namespace quillmark
