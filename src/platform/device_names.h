#pragma once

#include <string_view>

#include "base/upper_table.h"
#include "platform/file_system.h"

namespace quillmark {

/// What a name designates among the DOS device names (NUL, CON or "-", PRN, LPT1-3), in
/// any case and with or without a trailing ":"; kFile for every other name.
ListingTarget DeviceTarget(std::string_view name, const UpperTable& upper);

}  // namespace quillmark
