/*
 * Holds the words each dialect reserves in four fixed tables, and a lookup picks one by number. It
 * returns a view of the table itself, so nothing is built or copied at run time.
 */
#include "xref/reserved_words.h"

namespace quillmark {
namespace {

// The order is not alphabetical, and callers get it as it stands.
constexpr std::string_view kDialect1[] = {
    "LABEL",   "ELSE",     "CASE",    "AT",     "AND",       "ARRAY",     "BEGIN", "DIV",  "CODE",
    "CONST",   "DO",       "DOWNTO",  "FOR",    "EXTERNAL",  "END",       "EXOR",  "FILE", "GOTO",
    "FORWARD", "FUNCTION", "IF",      "IN",     "REPEAT",    "OTHERWISE", "NOT",   "MOD",  "NIL",
    "OF",      "OR",       "PROGRAM", "PACKED", "PROCEDURE", "RECORD",    "TO",    "SHR",  "SET",
    "SHL",     "STRING",   "THEN",    "VAR",    "TYPE",      "UNTIL",     "WHILE", "WITH",
};

// SHIFT stands here where the other three tables have SHL and SHR.
constexpr std::string_view kDialect2[] = {
    "LOCK",      "END",       "CHANNEL", "BEGIN",        "ARRAY",    "AND",      "AS",
    "CASE",      "BEGINBODY", "DO",      "CONTINUELOOP", "CONST",    "DIV",      "ELSE",
    "DOWNTO",    "FORWARD",   "EXPORT",  "EXIT",         "ENDLOOP",  "EXITLOOP", "FOR",
    "EXTERNAL",  "IF",        "GOTO",    "FUNCTION",     "LABEL",    "IN",       "SET",
    "OTHERWISE", "NOT",       "LOOP",    "LOCKMES",      "MOD",      "OR",       "OF",
    "PROCEDURE", "POOL",      "PACKED",  "PREFIX",       "RECORD",   "PROCESS",  "REPEAT",
    "UNTIL",     "TO",        "THEN",    "SHIFT",        "TYPESIZE", "TYPE",     "WHILE",
    "VARSIZE",   "VAR",       "XOR",     "WITH",
};

// Differs from dialect 1 in four words: ABSOLUTE, INLINE, OVERLAY and XOR take the place of AT,
// CODE, EXOR and OTHERWISE, so both hold 44.
constexpr std::string_view kDialect3[] = {
    "MOD",    "END", "CONST",  "ARRAY",   "AND",       "ABSOLUTE", "CASE",     "BEGIN",    "DOWNTO",
    "DO",     "DIV", "ELSE",   "GOTO",    "FORWARD",   "FILE",     "EXTERNAL", "FUNCTION", "FOR",
    "IN",     "IF",  "INLINE", "LABEL",   "SHL",       "PACKED",   "OVERLAY",  "NOT",      "NIL",
    "OR",     "OF",  "RECORD", "PROGRAM", "PROCEDURE", "SET",      "REPEAT",   "UNTIL",    "THEN",
    "STRING", "SHR", "TO",     "TYPE",    "WITH",      "WHILE",    "VAR",      "XOR",
};

// Dialect 3 without OVERLAY but with IMPLEMENTATION, INTERFACE, INTERRUPT, UNIT and USES: 44 - 1 +
// 5 = 48.
constexpr std::string_view kDialect4[] = {
    "LABEL",     "EXTERNAL",
    "CONST",     "ARRAY",
    "AND",       "ABSOLUTE",
    "CASE",      "BEGIN",
    "DOWNTO",    "DO",
    "DIV",       "END",
    "ELSE",      "IF",
    "FORWARD",   "FOR",
    "FILE",      "GOTO",
    "FUNCTION",  "INLINE",
    "IN",        "IMPLEMENTATION",
    "INTERRUPT", "INTERFACE",
    "SHL",       "PACKED",
    "NOT",       "NIL",
    "MOD",       "OR",
    "OF",        "RECORD",
    "PROGRAM",   "PROCEDURE",
    "SET",       "REPEAT",
    "UNIT",      "THEN",
    "STRING",    "SHR",
    "TYPE",      "TO",
    "VAR",       "USES",
    "UNTIL",     "WITH",
    "WHILE",     "XOR",
};

}  // namespace

// The span takes its length from the array's type, so a table can grow without a count to update
// here. The arrays have static storage, which keeps the view valid after the return.
std::span<const std::string_view> ReservedWordTable(int dialect) {
  switch (dialect) {
    case 1:
      return kDialect1;
    case 2:
      return kDialect2;
    case 3:
      return kDialect3;
    case 4:
      return kDialect4;
    default:
      // A number outside 1..4 gives an empty span, so a loop over it does nothing.
      return {};
  }
}

}  // namespace quillmark
