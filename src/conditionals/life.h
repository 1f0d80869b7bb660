#pragma once

#include <cstdint>

namespace quillmark {

/// Whether code is read by the compiler where it stands.
enum class Life : uint8_t {
  kActive,
  kInactive,
  kUnsure,  ///< live only because a condition around it was not evaluated
};

}  // namespace quillmark
