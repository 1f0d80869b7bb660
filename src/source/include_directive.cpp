#include "source/include_directive.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillmark {
namespace {

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

/// What may follow "$I" or "$INCLUDE" for a name to come: a blank, or a character that can
/// begin a name and is no letter or digit (those would make a longer word).
bool StartsNameAfterWord(char c) {
  switch (c) {
    case ' ':
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '(':
    case ')':
    case '@':
    case '^':
      return true;
    default:
      return false;
  }
}

bool IsNameTerminator(char c) { return c == ' ' || c == '*' || c == '}'; }

// The directives of Free Pascal and Delphi whose names begin with I, other than I and INCLUDE.
constexpr std::array<std::string_view, 16> kOtherIDirectives = {
    "IEEEERRORS",   "IF",          "IFC",       "IFDEF",         "IFEND",
    "IFNDEF",       "IFOPT",       "IMAGEBASE", "IMPLICITBUILD", "IMPLICITEXCEPTIONS",
    "IMPORTEDDATA", "INCLUDEPATH", "INFO",      "INLINE",        "INTERFACES",
    "IOCHECKS"};

/// The name that begins at `start`: a quoted name up to its closing quote, else up to a
/// blank, "*" or "}"; nothing when it is empty or a compile-time text ("%DATE%"), or when
/// an unquoted name holds a quote: that is a piece of a string, as in '{$i','fdef X}'.
std::optional<std::string_view> NameFrom(std::string_view line, size_t start) {
  size_t stop;
  bool quoted = start < line.size() && line[start] == '\'';
  if (quoted) {
    ++start;
    stop = std::min(line.find('\'', start), line.size());
  } else {
    stop = start;
    // "*.inc": the name of the file that holds the directive, with that extension.
    if (stop + 1 < line.size() && line[stop] == '*' && line[stop + 1] == '.') ++stop;
    while (stop < line.size() && !IsNameTerminator(line[stop])) ++stop;
  }
  std::string_view name = line.substr(start, stop - start);
  if (name.empty() || name.front() == '%') return std::nullopt;
  if (!quoted && name.find('\'') != std::string_view::npos) return std::nullopt;
  return name;
}

/// The name the directive whose word begins at `word` gives, if it is an include directive.
std::optional<std::string_view> DirectiveName(std::string_view line, size_t word) {
  size_t word_end = word;
  while (word_end < line.size() && IsWordChar(line[word_end])) ++word_end;
  if (word_end == word || UpperAscii(line[word]) != 'I') return std::nullopt;
  std::string upper;
  for (size_t i = word; i < word_end; ++i) upper += UpperAscii(line[i]);
  if (upper == "I" || upper == "INCLUDE") {
    if (word_end == line.size() || !StartsNameAfterWord(line[word_end])) return std::nullopt;
    size_t start = word_end;
    while (start < line.size() && line[start] == ' ') ++start;
    return NameFrom(line, start);
  }
  if (std::find(kOtherIDirectives.begin(), kOtherIDirectives.end(), upper) !=
      kOtherIDirectives.end()) {
    return std::nullopt;
  }
  // A name glued to the I: "{$Idefs}".
  return NameFrom(line, word + 1);
}

}  // namespace

std::optional<std::string_view> IncludeDirectiveNameWithDollar(std::string_view line) {
  for (size_t at = line.find('$'); at != std::string_view::npos; at = line.find('$', at + 1)) {
    bool opens =
        (at >= 1 && line[at - 1] == '{') || (at >= 2 && line[at - 1] == '*' && line[at - 2] == '(');
    if (!opens) continue;
    if (std::optional<std::string_view> name = DirectiveName(line, at + 1)) return name;
  }
  return std::nullopt;
}

}  // namespace quillmark
