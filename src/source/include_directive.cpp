#include "source/include_directive.h"

namespace quillmark {
namespace {

bool IsIncludeFollower(unsigned char c) {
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
    case '_':
      return true;
    default:
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
}

bool IsNameTerminator(char c) { return c == ' ' || c == '*' || c == '}'; }

/// The name's bytes in the directive line.
std::string_view NameInDirective(std::string_view line) {
  size_t at = line.find("$I");
  if (at == std::string_view::npos) at = line.find("$i");
  if (at == std::string_view::npos) return {};
  size_t start = at + 2;
  while (start < line.size() && line[start] == ' ') ++start;
  size_t stop = start;
  while (stop < line.size() && !IsNameTerminator(line[stop])) ++stop;
  return line.substr(start, stop - start);
}

}  // namespace

bool IsIncludeDirectiveWithDollar(std::string_view line) {
  for (std::string_view form : {"{$I", "{$i", "(*$I", "(*$i"}) {
    size_t at = line.find(form);
    if (at == std::string_view::npos) continue;
    size_t after = at + form.size();
    return after < line.size() && IsIncludeFollower(static_cast<unsigned char>(line[after]));
  }
  return false;
}

std::string IncludeFileName(std::string_view line) {
  std::string name(NameInDirective(line));
  if (name.size() > kIncludeNameCapacity) name.resize(kIncludeNameCapacity);
  if (name.find('.') == std::string::npos) name += ".PAS";
  return name;
}

bool IncludeNameFits(std::string_view line) {
  return NameInDirective(line).size() <= kIncludeNameCapacity;
}

}  // namespace quillmark
