#pragma once

#include <string>
#include <string_view>

namespace quillmark {

/// The text with its control characters made visible, for a terminal: a C0 control or DEL
/// in caret notation ("^[" for ESC, "^?" for DEL), a C1 control written in UTF-8 as
/// "\u009b". A name from a file or a directive can then neither move the cursor, clear the
/// screen nor retitle the window when it is echoed.
std::string VisibleText(std::string_view text);

}  // namespace quillmark
