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
constexpr uint8_t kDialects1To4 = kDialect1 | kDialect2 | kDialect3 | kDialect4;

struct ReservedWord {
  std::string_view word;
  uint8_t dialects;
};

// One row a word, in alphabetical order.
constexpr ReservedWord kReservedWords[] = {
    {"ABSOLUTE"sv, kDialect3 | kDialect4},
    {"AND"sv, kDialects1To4},
    {"ARRAY"sv, kDialects1To4},
    {"AS"sv, kDialect2},
    {"AT"sv, kDialect1},
    {"BEGIN"sv, kDialects1To4},
    {"BEGINBODY"sv, kDialect2},
    {"CASE"sv, kDialects1To4},
    {"CHANNEL"sv, kDialect2},
    {"CODE"sv, kDialect1},
    {"CONST"sv, kDialects1To4},
    {"CONTINUELOOP"sv, kDialect2},
    {"DIV"sv, kDialects1To4},
    {"DO"sv, kDialects1To4},
    {"DOWNTO"sv, kDialects1To4},
    {"ELSE"sv, kDialects1To4},
    {"END"sv, kDialects1To4},
    {"ENDLOOP"sv, kDialect2},
    {"EXIT"sv, kDialect2},
    {"EXITLOOP"sv, kDialect2},
    {"EXOR"sv, kDialect1},
    {"EXPORT"sv, kDialect2},
    {"EXTERNAL"sv, kDialects1To4},
    {"FILE"sv, kDialect1 | kDialect3 | kDialect4},
    {"FOR"sv, kDialects1To4},
    {"FORWARD"sv, kDialects1To4},
    {"FUNCTION"sv, kDialects1To4},
    {"GOTO"sv, kDialects1To4},
    {"IF"sv, kDialects1To4},
    {"IMPLEMENTATION"sv, kDialect4},
    {"IN"sv, kDialects1To4},
    {"INLINE"sv, kDialect3 | kDialect4},
    {"INTERFACE"sv, kDialect4},
    {"INTERRUPT"sv, kDialect4},
    {"LABEL"sv, kDialects1To4},
    {"LOCK"sv, kDialect2},
    {"LOCKMES"sv, kDialect2},
    {"LOOP"sv, kDialect2},
    {"MOD"sv, kDialects1To4},
    {"NIL"sv, kDialect1 | kDialect3 | kDialect4},
    {"NOT"sv, kDialects1To4},
    {"OF"sv, kDialects1To4},
    {"OR"sv, kDialects1To4},
    {"OTHERWISE"sv, kDialect1 | kDialect2},
    {"OVERLAY"sv, kDialect3},
    {"PACKED"sv, kDialects1To4},
    {"POOL"sv, kDialect2},
    {"PREFIX"sv, kDialect2},
    {"PROCEDURE"sv, kDialects1To4},
    {"PROCESS"sv, kDialect2},
    {"PROGRAM"sv, kDialect1 | kDialect3 | kDialect4},
    {"RECORD"sv, kDialects1To4},
    {"REPEAT"sv, kDialects1To4},
    {"SET"sv, kDialects1To4},
    {"SHIFT"sv, kDialect2},
    {"SHL"sv, kDialect1 | kDialect3 | kDialect4},
    {"SHR"sv, kDialect1 | kDialect3 | kDialect4},
    {"STRING"sv, kDialect1 | kDialect3 | kDialect4},
    {"THEN"sv, kDialects1To4},
    {"TO"sv, kDialects1To4},
    {"TYPE"sv, kDialects1To4},
    {"TYPESIZE"sv, kDialect2},
    {"UNIT"sv, kDialect4},
    {"UNTIL"sv, kDialects1To4},
    {"USES"sv, kDialect4},
    {"VAR"sv, kDialects1To4},
    {"VARSIZE"sv, kDialect2},
    {"WHILE"sv, kDialects1To4},
    {"WITH"sv, kDialects1To4},
    {"XOR"sv, kDialect2 | kDialect3 | kDialect4},
};

constexpr bool RowsAreSortedUpperCaseWords() {
  std::string_view last;
  for (const ReservedWord& row : kReservedWords) {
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
  if (dialect < kFirstDialect || dialect > kLastDialect) return words;
  const auto bit = static_cast<uint8_t>(1u << (dialect - 1));
  for (const ReservedWord& row : kReservedWords) {
    if ((row.dialects & bit) != 0) words.push_back(row.word);
  }
  return words;
}

}  // namespace quillmark
