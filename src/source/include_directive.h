#pragma once

#include <optional>
#include <string_view>

namespace quillmark {

/// Capacity of an include file's name.
inline constexpr size_t kIncludeNameCapacity = 255;

/// IncludeDirectiveName for a line that holds a "$".
std::optional<std::string_view> IncludeDirectiveNameWithDollar(std::string_view line);

/// The file name that the first include directive of the raw line gives, as written (without
/// the quotes of a quoted name), whole: a name longer than kIncludeNameCapacity is refused
/// by the reader, never cut to another file's name; nothing when the line holds none. Directives
/// are known by their name wherever they stand in the line, also inside a string or a comment: "{$I
/// name}", "{$INCLUDE name}", either case, and the "(*$" forms include a file, and so does
/// "{$Iname}" when "Iname" is no directive of its own; the switches "{$I+}" and "{$I-}", the other
/// directives that begin with I ("{$IFDEF X}",
/// "{$INLINE ON}", ...) and the compile-time texts ("{$I %DATE%}") do not.
inline std::optional<std::string_view> IncludeDirectiveName(std::string_view line) {
  // Asked of every line: most have no "$" and are decided here, without a call.
  if (line.find('$') == std::string_view::npos) return std::nullopt;
  return IncludeDirectiveNameWithDollar(line);
}

/// True when the raw line holds an include directive.
inline bool IsIncludeDirective(std::string_view line) {
  return IncludeDirectiveName(line).has_value();
}

}  // namespace quillmark
