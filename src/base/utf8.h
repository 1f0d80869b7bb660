#pragma once

#include <cstddef>
#include <string_view>

namespace quillmark {

/// A character read from UTF-8: its code point and the bytes it takes; no bytes when the bytes
/// begin no well-formed character.
struct Utf8Character {
  char32_t code = 0;
  size_t bytes = 0;
};

/// True for a byte that goes on a UTF-8 character begun before it.
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// True for a code point that UTF-8 may carry: none of the surrogates, nothing past U+10FFFF.
constexpr bool IsScalarValue(char32_t code) {
  return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

/// The bytes of the character that begins with `lead`, in well-formed text.
constexpr size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

/// The character at the start of at[0, size), size at least 1. No bytes for a byte that
/// begins no character, a sequence cut short, an overlong form, a surrogate or a code beyond
/// U+10FFFF.
constexpr Utf8Character DecodeUtf8(const unsigned char* at, size_t size) {
  const unsigned char lead = at[0];
  if (lead < 0x80) return {lead, 1};
  const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (bytes == 0 || lead > 0xF4 || bytes > size) return {};
  char32_t code = lead & (0x7Fu >> bytes);
  for (size_t k = 1; k < bytes; ++k) {
    if (!IsUtf8Continuation(at[k])) return {};
    code = code << 6 | (at[k] & 0x3Fu);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[bytes] || !IsScalarValue(code)) return {};
  return {code, bytes};
}

/// DecodeUtf8 at text[at], at before the text's end.
inline Utf8Character DecodeUtf8(std::string_view text, size_t at) {
  return DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at);
}

/// Writes `code` (at most U+10FFFF) as UTF-8 at `to`, which has room for four bytes; returns
/// the bytes written.
constexpr size_t EncodeUtf8(char32_t code, char* to) {
  if (code < 0x80) {
    to[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    to[0] = static_cast<char>(0xC0 | code >> 6);
    to[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    to[0] = static_cast<char>(0xE0 | code >> 12);
    to[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    to[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  to[0] = static_cast<char>(0xF0 | code >> 18);
  to[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
  to[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
  to[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

/// True when the text is well-formed UTF-8: every character one that DecodeUtf8 reads.
bool IsValidUtf8(std::string_view text);

}  // namespace quillmark
