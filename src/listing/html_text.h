#pragma once

#include <cstdint>
#include <string_view>

#include "platform/output_file.h"

namespace quillmark {

/// How the bytes of a text are shown in the HTML listing.
enum class TextEncoding : uint8_t {
  kUtf8,    ///< the text is UTF-8, shown as it is
  kCp437,   ///< each byte from 128 up is the character of DOS code page 437
  kCp1252,  ///< each byte from 128 up is the character of Windows code page 1252
};

/// Writes text into an HTML document so that it shows as the listing shows it, and the
/// document stays valid: "<", ">" and "&" become references; a control code (0 to 31, 127)
/// becomes its picture (U+2400 to U+241F, U+2421). In UTF-8 text a C1 control or a
/// noncharacter, which HTML forbids, becomes U+FFFD, a byte that begins no whole character
/// its code page 437 character, and a character that steers the direction of the text or
/// shows nothing (IsHiddenFormat) a visible mark in its place, so that the line cannot show
/// other than it reads: an element of class "z" and no width whose title names the character,
/// or, `in_markup` false (the document's title, which holds no elements), its name in brackets.
void WriteHtmlText(OutputFile& out, std::string_view text, TextEncoding encoding,
                   bool in_markup = true);

/// True for the characters that steer the direction of text or show nothing at all: the
/// embeddings, overrides and isolates of bidirectional text, the marks of direction, the
/// joiners and spaces of no width, the byte order mark, the tags. A browser would reorder a
/// line by them, or hide what tells two names apart.
bool IsHiddenFormat(char32_t code);

/// WriteHtmlText for text of ASCII, built at `to`: at most kMostPerAsciiByte bytes a byte.
/// Returns the end.
char* AppendHtmlAscii(char* to, std::string_view text);
inline constexpr size_t kMostPerAsciiByte = 5;

/// True when no byte of the text needs anything in HTML: no "<", ">", "&", control code or
/// byte from 128 up. Such text is written as it is.
bool IsPlainHtml(std::string_view text);

/// True when every byte of a name is a letter, a digit or "_": the name is then its own id
/// and its own text.
bool IsPlainName(std::string_view name);

/// The code page 437 character of `byte` (128 to 255) as UTF-8, three bytes at most.
std::string_view Cp437Character(unsigned char byte);
/// The Windows-1252 character of `byte` (128 to 255) as UTF-8; U+FFFD for the five bytes
/// that it leaves without one.
std::string_view Cp1252Character(unsigned char byte);

/// Writes a name as an id or a link's fragment: letters, digits and "_" as they are, every
/// other byte as "." and two hexadecimal digits ("GRÜN" in UTF-8 gives "GR.C3.9CN"). Names
/// begin with no digit and are upper case, so these ids never meet the document's own:
/// line numbers, and ids that begin with a lower-case letter and a ".".
void WriteNameId(OutputFile& out, std::string_view name);

}  // namespace quillmark
