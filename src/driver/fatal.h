#pragma once

#include <string_view>

#include "platform/console.h"

namespace quillmark {

/// Writes the message as one error line and stops the run with the fault exit code.
[[noreturn]] void Fatal(Console& console, std::string_view message);

}  // namespace quillmark
