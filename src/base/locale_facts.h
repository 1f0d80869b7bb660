#pragma once

#include <array>
#include <string>

namespace quillmark {

/// The codes 128..255 unchanged, as in the C locale.
constexpr std::array<unsigned char, 128> IdentityHighCodes() {
  std::array<unsigned char, 128> codes{};
  for (int i = 0; i < 128; ++i) codes[i] = static_cast<unsigned char>(128 + i);
  return codes;
}

/// The upper case of one character beyond ASCII, as a UTF-8 locale maps it.
using Utf8UpperCase = char32_t (*)(char32_t);

/// The country conventions as the C library's locale states them.
struct LocaleFacts {
  std::string date_format = "%m/%d/%y";  ///< nl_langinfo(D_FMT)
  std::string time_format = "%H:%M:%S";  ///< nl_langinfo(T_FMT)
  /// Upper-case form of the codes 128..255 (index 0 is code 128); by default unchanged, so
  /// that facts not read from a locale never map a national letter to code 0.
  std::array<unsigned char, 128> upper_high = IdentityHighCodes();
  /// In a UTF-8 locale, the case mapping of its characters (for the names of dialect 5, whose
  /// bytes the map above leaves alone); none elsewhere.
  Utf8UpperCase utf8_upper = nullptr;
  /// The locale's character set is UTF-8 (nl_langinfo(CODESET)).
  bool utf8 = false;
};

}  // namespace quillmark
