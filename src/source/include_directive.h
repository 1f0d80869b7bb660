#pragma once

#include <string>
#include <string_view>

namespace quillmark {

/// Capacity of an include file's name.
inline constexpr size_t kIncludeNameCapacity = 255;

/// IsIncludeDirective for a line that holds a "$".
bool IsIncludeDirectiveWithDollar(std::string_view line);

/// True when the raw line holds an include directive: the first of "{$I", "{$i", "(*$I",
/// "(*$i" that occurs is followed by a character that can start a name or a blank.
inline bool IsIncludeDirective(std::string_view line) {
  // Asked of every line: most have no "$" and are decided here, without a call.
  return line.find('$') != std::string_view::npos && IsIncludeDirectiveWithDollar(line);
}

/// The file name that the directive names, ".PAS" added when it holds no ".".
std::string IncludeFileName(std::string_view line);

/// True when the name that the directive names fits kIncludeNameCapacity; a longer one is
/// refused, since IncludeFileName cuts it.
bool IncludeNameFits(std::string_view line);

}  // namespace quillmark
