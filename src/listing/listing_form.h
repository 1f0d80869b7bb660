#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quillmark {

/// What a piece of a listed line is, for an output form that shows it (HTML); the print form
/// writes the bytes alone.
enum class MarkStyle : uint8_t {
  kName,         ///< an identifier
  kDeclaration,  ///< an identifier where it is declared
  kReserved,     ///< a reserved word
  kComment,      ///< a comment or a directive
  kString,       ///< a string
  kNumber,       ///< a number
  kFileLink,     ///< the name of a file in a start or end line, linked to the map of files
  kSkipped,      ///< code that the compiler skips, by its conditional directives
};

/// What a listed line's number field shows beside the number, where conditional code is
/// evaluated: nothing, or that the compiler skips the line ("-"), or that it reads it only
/// perhaps, by a condition that was not evaluated ("?"). The mark takes the blank after the
/// number, so the columns stay.
enum class LineMark : uint8_t {
  kNone,
  kSkipped,
  kUnsure,
};

/// The character of a mark in the number field.
inline char LineMarkCharacter(LineMark mark) {
  return mark == LineMark::kSkipped ? '-' : mark == LineMark::kUnsure ? '?' : ' ';
}

/// A piece of a line: bytes [begin, end) of the line. An identifier that links to its entry in
/// the cross-reference has its upper-cased name at [link, link + link_length) of the marks'
/// names; a file link has the file's number in the map in `link`.
struct TextMark {
  uint32_t begin;
  uint32_t end;
  MarkStyle style;
  uint32_t link = 0;
  uint32_t link_length = 0;
};

/// The pieces of one line, in their order, none overlapping another.
struct LineMarks {
  std::span<const TextMark> marks;
  std::string_view names;
};

/// The parts of the listing file that a form may lead to (HTML: its index of links).
enum class Section : uint8_t {
  kCrossReference,  ///< the report's first page
  kUnused,          ///< the names declared and never used
  kFileMap,         ///< the map of files' first page
};

}  // namespace quillmark
