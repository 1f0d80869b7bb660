#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace quillmark {

/// True when the text holds a "{$MODE ...}" or "(*$MODE ...*)" directive, in either case:
/// Free Pascal's, which older code never has. "{$MODESWITCH ...}" is another directive.
bool HoldsModeDirective(std::string_view text);

/// True when the named file holds a mode directive. Read a large block at a time and only
/// up to the first such directive, which stands near the top of a Free Pascal source.
bool FileHoldsModeDirective(FileSystem& files, std::string_view name);

}  // namespace quillmark
