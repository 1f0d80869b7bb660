/*
 * Builds the table that tells, for one dialect, which words are reserved and what each means to
 * the declaration search. The constructor hashes every reserved word, probes for a free slot and
 * stores the word there with its hash and meaning. A word outside the dialect's list gets no
 * entry, whatever kMeanings says about it.
 */
#include "declarations/keywords.h"

#include "base/identifier_name.h"
#include "tokenizer/reserved_words.h"

namespace quillmark {
namespace {

using namespace std::string_view_literals;

// Several words may share a keyword: PACKED and BITPACKED both give kPacked.
struct Meaning {
  std::string_view word;
  Keyword keyword;
};

// The words that steer the search, when the dialect reserves them; every other reserved word
// is kOther.
constexpr Meaning kMeanings[] = {
    {"PROGRAM"sv, Keyword::kProgram},
    {"UNIT"sv, Keyword::kUnit},
    {"LIBRARY"sv, Keyword::kLibrary},
    {"USES"sv, Keyword::kUses},
    {"EXPORTS"sv, Keyword::kExports},
    {"LABEL"sv, Keyword::kLabel},
    {"CONST"sv, Keyword::kConst},
    {"RESOURCESTRING"sv, Keyword::kResourceString},
    {"TYPE"sv, Keyword::kType},
    {"VAR"sv, Keyword::kVar},
    {"THREADVAR"sv, Keyword::kThreadVar},
    {"PROCEDURE"sv, Keyword::kProcedure},
    {"FUNCTION"sv, Keyword::kFunction},
    {"CONSTRUCTOR"sv, Keyword::kConstructor},
    {"DESTRUCTOR"sv, Keyword::kDestructor},
    {"OPERATOR"sv, Keyword::kOperator},
    {"PROCESS"sv, Keyword::kProcess},
    {"PROPERTY"sv, Keyword::kProperty},
    {"CLASS"sv, Keyword::kClass},
    {"OBJECT"sv, Keyword::kObject},
    {"RECORD"sv, Keyword::kRecord},
    {"INTERFACE"sv, Keyword::kInterface},
    {"DISPINTERFACE"sv, Keyword::kDispInterface},
    {"CPPCLASS"sv, Keyword::kCppClass},
    {"PACKED"sv, Keyword::kPacked},
    {"BITPACKED"sv, Keyword::kPacked},
    {"IMPLEMENTATION"sv, Keyword::kImplementation},
    {"INITIALIZATION"sv, Keyword::kInitialization},
    {"FINALIZATION"sv, Keyword::kFinalization},
    {"BEGIN"sv, Keyword::kBegin},
    {"ASM"sv, Keyword::kAsm},
    {"END"sv, Keyword::kEnd},
    {"CASE"sv, Keyword::kCase},
    {"TRY"sv, Keyword::kTry},
    {"OF"sv, Keyword::kOf},
    {"TO"sv, Keyword::kTo},
    {"DO"sv, Keyword::kDo},
    {"DOWNTO"sv, Keyword::kDownto},
    {"IN"sv, Keyword::kIn},
};

// The match is exact, so words must come in upper case. The linear scan runs once per reserved
// word, while a table is built.
Keyword MeaningOf(std::string_view word) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.word == word) return meaning.keyword;
  }
  return Keyword::kOther;
}

}  // namespace

KeywordTable::KeywordTable(int dialect) : modern_(dialect > 4) {
  for (std::string_view word : ReservedWords(dialect)) {
    uint32_t hash = HashName(word);
    // On a collision the search moves on one slot at a time and wraps from kMask to 0. It ends
    // only at an empty slot, so the table must have more slots than the dialect has reserved
    // words.
    uint32_t slot = hash & kMask;
    while (!entries_[slot].word.empty()) slot = (slot + 1) & kMask;
    entries_[slot] = Entry{word, hash, MeaningOf(word)};
  }
}

}  // namespace quillmark
