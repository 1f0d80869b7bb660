#pragma once

#include <sys/stat.h>

namespace quillmark {

/// True when the file is this system's null device, which reads as empty and keeps nothing.
bool IsNullDevice(const struct stat& info);

}  // namespace quillmark
