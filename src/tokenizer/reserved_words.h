#pragma once

#include <string_view>
#include <vector>

namespace quillmark {

/// The Pascal dialects that the VERSION option chooses among.
inline constexpr int kFirstDialect = 1;
inline constexpr int kLastDialect = 4;

/// The reserved words of a dialect, upper case; none for a dialect outside the known ones.
std::vector<std::string_view> ReservedWords(int dialect);

}  // namespace quillmark
