#pragma once

#include <array>
#include <string>

namespace quillmark {

/// The country conventions as the C library's locale states them.
struct LocaleFacts {
  std::string date_format = "%m/%d/%y";  ///< nl_langinfo(D_FMT)
  std::string time_format = "%H:%M:%S";  ///< nl_langinfo(T_FMT)
  /// Upper-case form of the codes 128..255 (index 0 is code 128).
  std::array<unsigned char, 128> upper_high{};
};

}  // namespace quillmark
