#pragma once

#include <string_view>

namespace quillmark {

/// True when every byte is below 128.
bool IsAscii(std::string_view text);

/// The columns a character takes on a terminal or printer with a font for it: 0 for
/// combining marks and other characters of no width, 2 for the wide characters of East
/// Asian scripts, 1 for the rest.
int DisplayColumns(char32_t code);

}  // namespace quillmark
