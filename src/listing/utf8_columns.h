#pragma once

#include <cstddef>
#include <string_view>

namespace quillmark {

/// True when every byte is below 128.
bool IsAscii(std::string_view text);

/// True when the text is well-formed UTF-8: no stray continuation byte, no cut sequence,
/// no overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

/// The bytes of the UTF-8 character that begins with `lead`, in well-formed text.
inline size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

/// The code point of the well-formed UTF-8 character of `length` bytes at `bytes`.
char32_t DecodeUtf8(const char* bytes, size_t length);

/// The columns a character takes on a terminal or printer with a font for it: 0 for
/// combining marks and other characters of no width, 2 for the wide characters of East
/// Asian scripts, 1 for the rest.
int DisplayColumns(char32_t code);

}  // namespace quillmark
