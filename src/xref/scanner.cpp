#include "xref/scanner.h"

namespace quillmark {
namespace {

constexpr unsigned char kEnd = SourceReader::kEndOfInput;

bool IsIdentifierStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(unsigned char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool StartsToken(unsigned char c) {
  return IsIdentifierStart(c) || c == '\'' || c == '$' || c == '{' || c == '(' || c == kEnd;
}

template <typename Test>
Scanner::SkipSet MakeSkipSet(const std::array<unsigned char, 256>& upper, Test test) {
  Scanner::SkipSet set;
  for (int c = 0; c < 256; ++c) {
    set.upper[c] = test(static_cast<unsigned char>(c));
    set.raw[c] = test(upper[c]);
  }
  return set;
}

}  // namespace

Scanner::Scanner(SourceReader& reader, SymbolTable& symbols)
    : reader_(reader), symbols_(symbols), upper_(reader.UpperMap()) {
  between_tokens_ = MakeSkipSet(upper_, [](unsigned char c) { return !StartsToken(c); });
  identifier_ = MakeSkipSet(upper_, IsIdentifierChar);
  hex_digits_ = MakeSkipSet(upper_, IsHexDigit);
  string_body_ = MakeSkipSet(upper_, [](unsigned char c) { return c != '\'' && c != kEnd; });
  brace_body_ = MakeSkipSet(upper_, [](unsigned char c) { return c != '}' && c != kEnd; });
  parenthesis_body_ = MakeSkipSet(upper_, [](unsigned char c) { return c != '*' && c != kEnd; });
}

void Scanner::SkipWhile(const SkipSet& set) {
  while (set.upper[reader_.CurrentChar()]) {
    std::string_view rest = reader_.LineRest();
    size_t count = 0;
    while (count < rest.size() && set.raw[static_cast<unsigned char>(rest[count])]) ++count;
    reader_.Skip(count);
  }
}

void Scanner::ScanSource() {
  while (symbols_.Free() > kMemoryReserve && reader_.CurrentChar() != kEnd) {
    SkipWhile(between_tokens_);
    if (reader_.CurrentChar() != kEnd) ScanToken();
  }
}

void Scanner::ScanToken() {
  unsigned char c = reader_.CurrentChar();
  if (IsIdentifierStart(c)) {
    ScanIdentifier();
  } else if (c == '\'') {
    SkipString();
  } else if (c == '$') {
    reader_.NextChar();
    SkipWhile(hex_digits_);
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
  name[0] = static_cast<char>(reader_.CurrentChar());
  // An identifier never spans lines: the blank that announces a line ends it.
  std::string_view rest = reader_.LineRest();
  size_t count = 0;
  while (count < rest.size() && identifier_.raw[static_cast<unsigned char>(rest[count])]) {
    if (count + 1 < sizeof name) {
      name[count + 1] = static_cast<char>(upper_[static_cast<unsigned char>(rest[count])]);
    }
    ++count;
  }
  size_t length = count + 1 < sizeof name ? count + 1 : sizeof name;
  reader_.Skip(count);
  symbols_.EnterSymbol(std::string_view(name, length), false, line);
}

void Scanner::SkipString() {
  reader_.NextChar();
  for (;;) {
    SkipWhile(string_body_);
    reader_.NextChar();  // the closing quote, or past the end
    // A second quote right after the first is a doubled quote inside the literal.
    if (reader_.CurrentChar() != '\'') return;
    reader_.NextChar();
  }
}

void Scanner::SkipBraceComment() {
  reader_.NextChar();
  SkipWhile(brace_body_);
  reader_.NextChar();
}

void Scanner::SkipParenthesisOrComment() {
  reader_.NextChar();
  if (reader_.CurrentChar() != '*') return;
  reader_.NextChar();
  for (;;) {
    SkipWhile(parenthesis_body_);
    reader_.NextChar();
    unsigned char c = reader_.CurrentChar();
    if (c == ')' || c == kEnd) {
      reader_.NextChar();
      return;
    }
  }
}

}  // namespace quillmark
