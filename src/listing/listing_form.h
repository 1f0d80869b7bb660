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
};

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
