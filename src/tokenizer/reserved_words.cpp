/*
 * Answers which words a Pascal dialect reserves, from one constant table in which each word
 * carries the set of dialects that reserve it. A lookup turns the dialect number into its bit and
 * walks the whole table, so the words come out in table order, which a compile-time check keeps
 * strictly ascending. The views handed out point into string literals, so they stay valid for the
 * whole run and the caller may keep them.
 */
#include "tokenizer/reserved_words.h"

#include <cstdint>

namespace quillmark {
namespace {

using namespace std::string_view_literals;

// A bit for each dialect that reserves a word.
constexpr uint8_t kDialect1 = 1u << 0;
constexpr uint8_t kDialect2 = 1u << 1;
constexpr uint8_t kDialect3 = 1u << 2;
constexpr uint8_t kDialect4 = 1u << 3;
// Today's Object Pascal: the words that Free Pascal's objfpc mode reserves (its keyword table,
// compiler/tokens.pas of Free Pascal 3.2.2, read with that mode's switches) and the reserved
// words of Delphi's language guide, together. Their directives and modifiers (private,
// override, read, write, index, name, default, message, at, on, ...) are names.
constexpr uint8_t kDialect5 = 1u << 4;
// The bits add up to 15 for dialects 1 to 4 and to 31 with dialect 5. Rows hold them in a uint8_t,
// which has room for eight dialects.
constexpr uint8_t kDialects1To4 = kDialect1 | kDialect2 | kDialect3 | kDialect4;
constexpr uint8_t kDialects1To5 = kDialects1To4 | kDialect5;

struct ReservedWord {
  std::string_view word;
  uint8_t dialects;
};

// One row a word, in alphabetical order.
constexpr ReservedWord kReservedWords[] = {
    {"ABSOLUTE"sv, kDialect3 | kDialect4},
    {"AND"sv, kDialects1To5},
    {"ARRAY"sv, kDialects1To5},
    {"AS"sv, kDialect2 | kDialect5},
    {"ASM"sv, kDialect5},
    {"AT"sv, kDialect1},
    {"BEGIN"sv, kDialects1To5},
    {"BEGINBODY"sv, kDialect2},
    {"BITPACKED"sv, kDialect5},
    {"CASE"sv, kDialects1To5},
    {"CHANNEL"sv, kDialect2},
    {"CLASS"sv, kDialect5},
    {"CODE"sv, kDialect1},
    {"CONST"sv, kDialects1To5},
    {"CONSTRUCTOR"sv, kDialect5},
    {"CONTINUELOOP"sv, kDialect2},
    {"CPPCLASS"sv, kDialect5},
    {"DESTRUCTOR"sv, kDialect5},
    {"DISPINTERFACE"sv, kDialect5},
    {"DIV"sv, kDialects1To5},
    {"DO"sv, kDialects1To5},
    {"DOWNTO"sv, kDialects1To5},
    {"ELSE"sv, kDialects1To5},
    {"END"sv, kDialects1To5},
    {"ENDLOOP"sv, kDialect2},
    {"EXCEPT"sv, kDialect5},
    {"EXIT"sv, kDialect2},
    {"EXITLOOP"sv, kDialect2},
    {"EXOR"sv, kDialect1},
    {"EXPORT"sv, kDialect2},
    {"EXPORTS"sv, kDialect5},
    {"EXTERNAL"sv, kDialects1To4},
    {"FILE"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5},
    {"FINALIZATION"sv, kDialect5},
    {"FINALLY"sv, kDialect5},
    {"FOR"sv, kDialects1To5},
    {"FORWARD"sv, kDialects1To4},
    {"FUNCTION"sv, kDialects1To5},
    {"GOTO"sv, kDialects1To5},
    {"IF"sv, kDialects1To5},
    {"IMPLEMENTATION"sv, kDialect4 | kDialect5},
    {"IN"sv, kDialects1To5},
    {"INHERITED"sv, kDialect5},
    {"INITIALIZATION"sv, kDialect5},
    {"INLINE"sv, kDialect3 | kDialect4 | kDialect5},
    {"INTERFACE"sv, kDialect4 | kDialect5},
    {"INTERRUPT"sv, kDialect4},
    {"IS"sv, kDialect5},
    {"LABEL"sv, kDialects1To5},
    {"LIBRARY"sv, kDialect5},
    {"LOCK"sv, kDialect2},
    {"LOCKMES"sv, kDialect2},
    {"LOOP"sv, kDialect2},
    {"MOD"sv, kDialects1To5},
    {"NIL"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5},
    {"NOT"sv, kDialects1To5},
    {"OBJECT"sv, kDialect5},
    {"OF"sv, kDialects1To5},
    {"OPERATOR"sv, kDialect5},
    {"OR"sv, kDialects1To5},
    {"OTHERWISE"sv, kDialect1 | kDialect2 | kDialect5},
    {"OUT"sv, kDialect5},
    {"OVERLAY"sv, kDialect3},
    {"PACKED"sv, kDialects1To5},
    {"POOL"sv, kDialect2},
    {"PREFIX"sv, kDialect2},
    {"PROCEDURE"sv, kDialects1To5},
    {"PROCESS"sv, kDialect2},
    {"PROGRAM"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5},
    {"PROPERTY"sv, kDialect5},
    {"RAISE"sv, kDialect5},
    {"RECORD"sv, kDialects1To5},
    {"REPEAT"sv, kDialects1To5},
    {"RESOURCESTRING"sv, kDialect5},
    {"SET"sv, kDialects1To5},
    {"SHIFT"sv, kDialect2},
    {"SHL"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5},
    {"SHR"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5},
    {"STRING"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5},
    {"THEN"sv, kDialects1To5},
    {"THREADVAR"sv, kDialect5},
    {"TO"sv, kDialects1To5},
    {"TRY"sv, kDialect5},
    {"TYPE"sv, kDialects1To5},
    {"TYPESIZE"sv, kDialect2},
    {"UNIT"sv, kDialect4 | kDialect5},
    {"UNTIL"sv, kDialects1To5},
    {"USES"sv, kDialect4 | kDialect5},
    {"VAR"sv, kDialects1To5},
    {"VARSIZE"sv, kDialect2},
    {"WHILE"sv, kDialects1To5},
    {"WITH"sv, kDialects1To5},
    {"XOR"sv, kDialect2 | kDialect3 | kDialect4 | kDialect5},
};

// Runs at compile time over every row, so a misplaced, repeated or lower-case word, or a row
// without a dialect, stops the build.
constexpr bool RowsAreSortedUpperCaseWords() {
  std::string_view last;
  for (const ReservedWord& row : kReservedWords) {
    // "<=" rejects equal neighbours as well as wrong order, so no word can stand twice. As `last`
    // starts out empty, an empty first word fails too.
    if (row.word <= last || row.dialects == 0) return false;
    for (char c : row.word) {
      if (c < 'A' || c > 'Z') return false;
    }
    last = row.word;
  }
  return true;
}
static_assert(RowsAreSortedUpperCaseWords());

}  // namespace

std::vector<std::string_view> ReservedWords(int dialect) {
  std::vector<std::string_view> words;
  // This test must come before the shift below: dialect 0 would shift by -1, which is undefined.
  if (dialect < kFirstDialect || dialect > kLastDialect) return words;
  // Dialect n owns bit n - 1. For dialect 2 the bit is 2; FILE carries 1 + 4 + 8 + 16 = 29, and 29
  // & 2 is 0, so FILE is left out, while AS carries 2 + 16 = 18 and is taken.
  const auto bit = static_cast<uint8_t>(1u << (dialect - 1));
  for (const ReservedWord& row : kReservedWords) {
    if ((row.dialects & bit) != 0) words.push_back(row.word);
  }
  return words;
}

}  // namespace quillmark
