#include "xref/scanner.h"

#include <array>

namespace quillmark {
namespace {

constexpr unsigned char kEnd = SourceReader::kEndOfInput;

constexpr std::array<bool, 256> MakeIdentChars() {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  table['_'] = true;
  return table;
}
constexpr std::array<bool, 256> kIdentChars = MakeIdentChars();

bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

void Scanner::ScanSource() {
  while (symbols_.Free() > kMemoryReserve && reader_.CurrentChar() != kEnd) ScanToken();
}

void Scanner::ScanToken() {
  unsigned char c = reader_.CurrentChar();
  if ((c >= 'A' && c <= 'Z') || c == '_') {
    ScanIdentifier();
  } else if (c == '\'') {
    SkipString();
  } else if (c == '$') {
    reader_.NextChar();
    while (IsHexDigit(reader_.CurrentChar())) reader_.NextChar();
  } else if (c == '{') {
    SkipBraceComment();
  } else if (c == '(') {
    SkipParenthesisOrComment();
  } else {
    reader_.NextChar();
  }
}

void Scanner::ScanIdentifier() {
  // The line is noted first: consuming the last character of a line takes the next one.
  uint32_t line = static_cast<uint32_t>(reader_.LinesRead());
  char name[SymbolTable::kNameCapacity];
  size_t length = 0;
  do {
    if (length < sizeof name) name[length++] = static_cast<char>(reader_.CurrentChar());
    reader_.NextChar();
  } while (kIdentChars[reader_.CurrentChar()]);
  symbols_.EnterSymbol(std::string_view(name, length), false, line);
}

void Scanner::SkipString() {
  reader_.NextChar();
  for (;;) {
    while (reader_.CurrentChar() != '\'' && reader_.CurrentChar() != kEnd) reader_.NextChar();
    reader_.NextChar();  // the closing quote, or past the end
    // A second quote right after the first is a doubled quote inside the literal.
    if (reader_.CurrentChar() != '\'') return;
    reader_.NextChar();
  }
}

void Scanner::SkipBraceComment() {
  do {
    reader_.NextChar();
  } while (reader_.CurrentChar() != '}' && reader_.CurrentChar() != kEnd);
  reader_.NextChar();
}

void Scanner::SkipParenthesisOrComment() {
  reader_.NextChar();
  if (reader_.CurrentChar() != '*') return;
  reader_.NextChar();
  for (;;) {
    while (reader_.CurrentChar() != '*' && reader_.CurrentChar() != kEnd) reader_.NextChar();
    reader_.NextChar();
    unsigned char c = reader_.CurrentChar();
    if (c == ')' || c == kEnd) {
      reader_.NextChar();
      return;
    }
  }
}

}  // namespace quillmark
