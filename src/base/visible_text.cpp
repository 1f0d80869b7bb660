/*
 * Copies a text byte by byte, replacing C0 controls, DEL and C1 controls coded in UTF-8 with
 * printable notation and passing other bytes unchanged.
 */
#include "base/visible_text.h"

namespace quillmark {

std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7f) {
      shown += '^';
      // Flipping this one bit gives the caret character: ESC 0x1B becomes 0x5B, "[", and DEL 0x7F
      // becomes 0x3F, "?".
      shown += static_cast<char>(c ^ 0x40);
    } else if (c == 0xc2 && at + 1 < text.size() &&
               static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[at + 1]) <= 0x9f) {
      // A UTF-8 terminal takes U+0080 to U+009F as controls too (U+009B opens a sequence).
      auto code = static_cast<unsigned char>(text[++at]);
      shown += "\\u00";
      shown += kHex[code >> 4];
      shown += kHex[code & 0xf];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace quillmark
