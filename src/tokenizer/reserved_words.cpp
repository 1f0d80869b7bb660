/*
 * Keeps the reserved words of all five dialects in one table, where each row carries a set of
 * dialect bits and the word's meaning to the search for declarations. The constexpr checks after
 * the table run while compiling, so a row that is out of order, malformed or one too many for its
 * dialect stops the build. ReservedWordRows hands out the whole table, and ReservedWords filters
 * it by a single dialect's bit. Both only read constant data, so they can be called in any order.
 */
#include "tokenizer/reserved_words.h"

#include <cstdint>

namespace quillmark {
namespace {

using namespace std::string_view_literals;

// The bit of each dialect in a row's set.
constexpr uint8_t kDialect1 = Dialect(1).Bit();
constexpr uint8_t kDialect2 = Dialect(2).Bit();
constexpr uint8_t kDialect3 = Dialect(3).Bit();
constexpr uint8_t kDialect4 = Dialect(4).Bit();
// Today's Object Pascal: the words that Free Pascal's objfpc mode reserves (its keyword table,
// compiler/tokens.pas of Free Pascal 3.2.2, read with that mode's switches) and the reserved
// words of Delphi's language guide, together. Their directives and modifiers (private,
// override, read, write, index, name, default, message, at, on, ...) are names.
constexpr uint8_t kDialect5 = Dialect(5).Bit();
// Dialects 1 to 4 have the bits 1, 2, 4 and 8, so this set is 15; dialect 5 adds 16, which makes
// the next one 31. EveryRowIsReservedAndMeant also uses that larger set as the limit of what a row
// may hold, so a further dialect must be added there before any row can name it.
constexpr uint8_t kDialects1To4 = kDialect1 | kDialect2 | kDialect3 | kDialect4;
constexpr uint8_t kDialects1To5 = kDialects1To4 | kDialect5;

// One row a word, in alphabetical order: the dialects that reserve it, and what it means to
// the search for declarations (kOther: nothing there).
constexpr ReservedWord kReservedWords[] = {
    {"ABSOLUTE"sv, kDialect3 | kDialect4, Keyword::kOther},
    {"AND"sv, kDialects1To5, Keyword::kOther},
    {"ARRAY"sv, kDialects1To5, Keyword::kOther},
    {"AS"sv, kDialect2 | kDialect5, Keyword::kOther},
    {"ASM"sv, kDialect5, Keyword::kAsm},
    {"AT"sv, kDialect1, Keyword::kOther},
    {"BEGIN"sv, kDialects1To5, Keyword::kBegin},
    {"BEGINBODY"sv, kDialect2, Keyword::kOther},
    {"BITPACKED"sv, kDialect5, Keyword::kPacked},
    {"CASE"sv, kDialects1To5, Keyword::kCase},
    {"CHANNEL"sv, kDialect2, Keyword::kOther},
    {"CLASS"sv, kDialect5, Keyword::kClass},
    {"CODE"sv, kDialect1, Keyword::kOther},
    {"CONST"sv, kDialects1To5, Keyword::kConst},
    {"CONSTRUCTOR"sv, kDialect5, Keyword::kConstructor},
    {"CONTINUELOOP"sv, kDialect2, Keyword::kOther},
    {"CPPCLASS"sv, kDialect5, Keyword::kCppClass},
    {"DESTRUCTOR"sv, kDialect5, Keyword::kDestructor},
    {"DISPINTERFACE"sv, kDialect5, Keyword::kDispInterface},
    {"DIV"sv, kDialects1To5, Keyword::kOther},
    {"DO"sv, kDialects1To5, Keyword::kDo},
    {"DOWNTO"sv, kDialects1To5, Keyword::kDownto},
    {"ELSE"sv, kDialects1To5, Keyword::kOther},
    {"END"sv, kDialects1To5, Keyword::kEnd},
    {"ENDLOOP"sv, kDialect2, Keyword::kOther},
    {"EXCEPT"sv, kDialect5, Keyword::kOther},
    {"EXIT"sv, kDialect2, Keyword::kOther},
    {"EXITLOOP"sv, kDialect2, Keyword::kOther},
    {"EXOR"sv, kDialect1, Keyword::kOther},
    {"EXPORT"sv, kDialect2, Keyword::kOther},
    {"EXPORTS"sv, kDialect5, Keyword::kExports},
    {"EXTERNAL"sv, kDialects1To4, Keyword::kOther},
    {"FILE"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
    {"FINALIZATION"sv, kDialect5, Keyword::kFinalization},
    {"FINALLY"sv, kDialect5, Keyword::kOther},
    {"FOR"sv, kDialects1To5, Keyword::kOther},
    {"FORWARD"sv, kDialects1To4, Keyword::kOther},
    {"FUNCTION"sv, kDialects1To5, Keyword::kFunction},
    {"GOTO"sv, kDialects1To5, Keyword::kOther},
    {"IF"sv, kDialects1To5, Keyword::kOther},
    {"IMPLEMENTATION"sv, kDialect4 | kDialect5, Keyword::kImplementation},
    {"IN"sv, kDialects1To5, Keyword::kIn},
    {"INHERITED"sv, kDialect5, Keyword::kOther},
    {"INITIALIZATION"sv, kDialect5, Keyword::kInitialization},
    {"INLINE"sv, kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
    {"INTERFACE"sv, kDialect4 | kDialect5, Keyword::kInterface},
    {"INTERRUPT"sv, kDialect4, Keyword::kOther},
    {"IS"sv, kDialect5, Keyword::kOther},
    {"LABEL"sv, kDialects1To5, Keyword::kLabel},
    {"LIBRARY"sv, kDialect5, Keyword::kLibrary},
    {"LOCK"sv, kDialect2, Keyword::kOther},
    {"LOCKMES"sv, kDialect2, Keyword::kOther},
    {"LOOP"sv, kDialect2, Keyword::kOther},
    {"MOD"sv, kDialects1To5, Keyword::kOther},
    {"NIL"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
    {"NOT"sv, kDialects1To5, Keyword::kOther},
    {"OBJECT"sv, kDialect5, Keyword::kObject},
    {"OF"sv, kDialects1To5, Keyword::kOf},
    {"OPERATOR"sv, kDialect5, Keyword::kOperator},
    {"OR"sv, kDialects1To5, Keyword::kOther},
    {"OTHERWISE"sv, kDialect1 | kDialect2 | kDialect5, Keyword::kOther},
    {"OUT"sv, kDialect5, Keyword::kOther},
    {"OVERLAY"sv, kDialect3, Keyword::kOther},
    {"PACKED"sv, kDialects1To5, Keyword::kPacked},
    {"POOL"sv, kDialect2, Keyword::kOther},
    {"PREFIX"sv, kDialect2, Keyword::kOther},
    {"PROCEDURE"sv, kDialects1To5, Keyword::kProcedure},
    {"PROCESS"sv, kDialect2, Keyword::kProcess},
    {"PROGRAM"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5, Keyword::kProgram},
    {"PROPERTY"sv, kDialect5, Keyword::kProperty},
    {"RAISE"sv, kDialect5, Keyword::kOther},
    {"RECORD"sv, kDialects1To5, Keyword::kRecord},
    {"REPEAT"sv, kDialects1To5, Keyword::kOther},
    {"RESOURCESTRING"sv, kDialect5, Keyword::kResourceString},
    {"SET"sv, kDialects1To5, Keyword::kOther},
    {"SHIFT"sv, kDialect2, Keyword::kOther},
    {"SHL"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
    {"SHR"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
    {"STRING"sv, kDialect1 | kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
    {"THEN"sv, kDialects1To5, Keyword::kOther},
    {"THREADVAR"sv, kDialect5, Keyword::kThreadVar},
    {"TO"sv, kDialects1To5, Keyword::kTo},
    {"TRY"sv, kDialect5, Keyword::kTry},
    {"TYPE"sv, kDialects1To5, Keyword::kType},
    {"TYPESIZE"sv, kDialect2, Keyword::kOther},
    {"UNIT"sv, kDialect4 | kDialect5, Keyword::kUnit},
    {"UNTIL"sv, kDialects1To5, Keyword::kOther},
    {"USES"sv, kDialect4 | kDialect5, Keyword::kUses},
    {"VAR"sv, kDialects1To5, Keyword::kVar},
    {"VARSIZE"sv, kDialect2, Keyword::kOther},
    {"WHILE"sv, kDialects1To5, Keyword::kOther},
    {"WITH"sv, kDialects1To5, Keyword::kOther},
    {"XOR"sv, kDialect2 | kDialect3 | kDialect4 | kDialect5, Keyword::kOther},
};

// Walks the table once, comparing each word with the one before it. The order is that of
// string_view, where a prefix comes before the longer word: "AS" stands before "ASM", and "END"
// before "ENDLOOP".
constexpr bool RowsAreSortedUniqueUpperCase() {
  std::string_view last;
  for (const ReservedWord& row : kReservedWords) {
    // Refusing equality as well as a smaller word is what rules out duplicates. A word reserved
    // with the same meaning in several dialects therefore needs one row with their bits combined,
    // not a row for each. As `last` starts out empty, an empty first word is refused too.
    if (row.word <= last) return false;
    for (char c : row.word) {
      // Digits and "_" are refused along with lower case, although identifiers may contain them.
      if (c < 'A' || c > 'Z') return false;
    }
    last = row.word;
  }
  return true;
}
static_assert(RowsAreSortedUniqueUpperCase(), "the words stand once each, upper case, sorted");

// Guards against rows that compile but could not work: one that no dialect would ever select, or
// one without a usable meaning.
constexpr bool EveryRowIsReservedAndMeant() {
  for (const ReservedWord& row : kReservedWords) {
    // The complement of 31 leaves just the bits that belong to no dialect, so a set of 32 fails
    // here, while 18 (dialects 2 and 5) passes.
    if (row.dialects == 0 || (row.dialects & ~kDialects1To5) != 0) return false;
    // A word that the search for declarations has no use for still needs kOther; kNone and kCount
    // are not accepted as meanings.
    if (row.keyword == Keyword::kNone || row.keyword == Keyword::kCount) return false;
  }
  return true;
}
static_assert(EveryRowIsReservedAndMeant(),
              "each word is reserved in a known dialect at least and has a meaning");

// Counts the words of each dialect separately, because a row with several bits counts once for
// every dialect in its set. A row for kDialects1To5 thus adds one to all five totals, and the
// length of the whole table does not matter.
constexpr bool NoDialectReservesMoreThanTheMost() {
  for (int number = Dialect::kFirst; number <= Dialect::kLast; ++number) {
    size_t words = 0;
    for (const ReservedWord& row : kReservedWords)
      words += (row.dialects & Dialect(number).Bit()) != 0;
    // Reaching the limit exactly is allowed. A new row that takes a dialect beyond it stops the
    // build until kMostReservedWords is raised.
    if (words > kMostReservedWords) return false;
  }
  return true;
}
static_assert(NoDialectReservesMoreThanTheMost());

}  // namespace

// The span refers to the constant table itself, which lasts as long as the program, so nothing is
// copied and callers may keep it. Its rows are not filtered: a caller must test `dialects` before
// taking a word as reserved.
std::span<const ReservedWord> ReservedWordRows() { return kReservedWords; }

// The words come out in table order, hence alphabetically. They are views of string literals and
// stay valid after the vector is gone. `dialect` must be one that Dialect::Known takes, since its
// bit is found by shifting by its number less one.
std::vector<std::string_view> ReservedWords(Dialect dialect) {
  std::vector<std::string_view> words;
  for (const ReservedWord& row : kReservedWords) {
    // For dialect 5 the bit is 16: "AS" has the set 18 and is kept, while "AT" has the set 1 and
    // is passed over.
    if ((row.dialects & dialect.Bit()) != 0) words.push_back(row.word);
  }
  return words;
}

}  // namespace quillmark
