#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "declarations/declaration_kind.h"
#include "declarations/keywords.h"

namespace quillmark {

namespace finder_words {

/// The words that the frame of statements acts on; every other word there only becomes the
/// previous token.
constexpr std::array<bool, kKeywordCount> StatementWords() {
  std::array<bool, kKeywordCount> words{};
  for (Keyword keyword : {Keyword::kBegin,
                          Keyword::kCase,
                          Keyword::kTry,
                          Keyword::kAsm,
                          Keyword::kEnd,
                          Keyword::kVar,
                          Keyword::kConst,
                          Keyword::kProcedure,
                          Keyword::kFunction,
                          Keyword::kConstructor,
                          Keyword::kDestructor,
                          Keyword::kOperator,
                          Keyword::kProcess,
                          Keyword::kProgram,
                          Keyword::kUnit,
                          Keyword::kLibrary,
                          Keyword::kUses,
                          Keyword::kExports,
                          Keyword::kLabel,
                          Keyword::kType,
                          Keyword::kResourceString,
                          Keyword::kThreadVar,
                          Keyword::kInterface,
                          Keyword::kImplementation,
                          Keyword::kInitialization,
                          Keyword::kProperty}) {
    words[static_cast<size_t>(keyword)] = true;
  }
  return words;
}
inline constexpr std::array<bool, kKeywordCount> kStatementWords = StatementWords();

}  // namespace finder_words

/// Finds where names are declared, from the tokens of the source in their order: the
/// program, unit or library name; labels; constants, types, variables, thread variables and
/// resource strings; fields of records, objects and classes; enumeration members; routine
/// headings (forward and implementation headings too) and their parameters; properties;
/// generic type parameters. A light state machine over the tokens, without types: a name is
/// declared where it stands in a declaring place and the token after it confirms it
/// ("a," or "a:" in a variable section, "T =" in a type section, ...), and that place gives
/// the kind of what it declares.
///
/// A line's words are decided by the end of that line: a word whose deciding token would
/// come on a later line is decided by the place it stands in.
class DeclarationFinder {
 public:
  /// For the dialect of `keywords`, the words the tokens are looked up in.
  explicit DeclarationFinder(const KeywordTable& keywords);

  /// Begins the tokens of a new line; its words are numbered from 0.
  void StartLine();
  /// The next word of the line: an identifier (kNone) or a reserved word.
  void Word(Keyword keyword) {
    const auto word = static_cast<int32_t>(kinds_.size());
    kinds_.push_back(DeclarationKind::kNone);
    const Token token{Token::kWord, keyword, 0, word};
    // Most words of a program stand among statements, where only a few words do anything,
    // or between declarations, where a name does nothing.
    const State& state = stack_.back();
    if ((state.frame == Frame::kStatements &&
         !finder_words::kStatementWords[static_cast<size_t>(keyword)]) ||
        (keyword == Keyword::kNone && Idle(state))) {
      previous_ = token;
      return;
    }
    Process(token);
  }
  /// A symbol: one byte of punctuation or an operator.
  void Symbol(char symbol) { Other(Token{Token::kSymbol, Keyword::kNone, symbol, -1}); }
  /// A number, a string or another constant.
  void Value() { Other(Token{Token::kValue, Keyword::kNone, 0, -1}); }
  /// Decides the words still open; Kind then answers for every word of the line.
  void EndLine();

  size_t Words() const { return kinds_.size(); }
  /// What the line's word `word` declares; kNone where it is only used, or is reserved.
  DeclarationKind Kind(size_t word) const { return kinds_[word]; }
  bool Declared(size_t word) const { return Kind(word) != DeclarationKind::kNone; }

 private:
  enum class Frame : uint8_t {
    kBlock,       // a declaration part: the sections and headings of a program, unit, routine
    kNames,       // the name of a program, unit or library; the labels of a label section
    kSkip,        // a uses or exports clause, up to its ";"
    kStatements,  // begin ... end, asm ... end, initialization ... end
    kInlineVar,   // a variable declared among statements
    kTail,        // the rest of a declaration after its names: a type, a value
    kStructHead,  // after "class", "object", "interface": parents and words before the body
    kMembers,     // the fields and members of a structure, or of a variant's "( ... )"
    kVariants,    // the variant part of a record: "case", labels, "( fields )"
    kHeading,     // a routine heading, with or without a name
    kProperty,    // a property: its name, its "[ parameters ]", its type
    kParameters,  // "( ... )" of a heading, "[ ... ]" of a property
    kGenerics,    // "< ... >": generic type parameters
    kEnum,        // "( ... )": the members of an enumeration
  };
  struct State {
    Frame frame;
    uint8_t step = 0;
    Keyword section = Keyword::kNone;  // kBlock, kMembers: the section open
    bool type_position = false;        // kTail: a type may begin at the next token
    bool inline_tail = false;          // kTail: among statements, ended by "do" or "to"
    bool assembler = false;            // kStatements: an asm block, which only "end" ends
    bool deferred = false;             // kGenerics: the heading decides its names
    char closer = 0;                   // kMembers, kParameters: ")" or "]" or 0 for "end"
    int32_t depth = 0;                 // brackets open, or blocks open among statements
    uint32_t parts_begin = 0;          // kHeading: its name part's words in parts_
  };
  struct Token {
    enum Kind : uint8_t { kWord, kSymbol, kValue } kind;
    Keyword keyword;
    char symbol;
    int32_t word;  // the word's number in the line, or -1
  };
  // A word whose decision waits for a later token, what it will be if none comes, and what
  // it declares if it is declared.
  struct Part {
    int32_t word;
    bool likely;
    DeclarationKind kind;
  };

  /// A token that is no word: statements take words alone, and so does a declaration part
  /// between its sections.
  void Other(const Token& token) {
    const State& state = stack_.back();
    if (state.frame == Frame::kStatements || Idle(state)) {
      previous_ = token;
      return;
    }
    Process(token);
  }
  /// A declaration part with no section open and no name held: only reserved words act.
  static bool Idle(const State& state) {
    return state.frame == Frame::kBlock && state.step == 0 && state.section == Keyword::kNone;
  }
  void Process(const Token& token);
  // Each takes the token in the top frame's state: true when it is used up, false when the
  // frame has ended or changed and the new top frame is to take the token.
  bool InBlock(State& state, const Token& token);
  bool InNames(State& state, const Token& token);
  bool InSkip(const Token& token);
  bool InStatements(State& state, const Token& token);
  bool InInlineVar(State& state, const Token& token);
  bool InTail(State& state, const Token& token);
  bool InStructHead(State& state, const Token& token);
  bool InMembers(State& state, const Token& token);
  bool InVariants(State& state, const Token& token);
  bool InHeading(State& state, const Token& token);
  bool InProperty(State& state, const Token& token);
  bool InParameters(State& state, const Token& token);
  bool InGenerics(State& state, const Token& token);
  bool InEnum(State& state, const Token& token);

  void Push(State state);
  void Pop() { stack_.pop_back(); }
  /// Replaces the top frame: the state it leaves behind is not needed any more.
  void Become(State state) { stack_.back() = state; }
  /// A tail that may begin with a type (after ":" or "=" in a type section) or a value.
  State Tail(bool type_position) const;
  /// A routine heading that begins at `routine` (its name comes next), or, for kNone, one
  /// without a name (a procedural type, an anonymous routine): its parameters come next.
  State Heading(Keyword routine) const;
  /// Holds the word until the next token decides whether it declares a `kind`.
  void Hold(const Token& token, bool likely, DeclarationKind kind);
  /// Decides the held word: declared or not.
  void Decide(bool declared);
  void Declare(int32_t word, DeclarationKind kind) {
    if (word >= 0) kinds_[static_cast<size_t>(word)] = kind;
  }
  /// Words that end a declaration's tail wherever they stand: they begin something else.
  bool EndsTail(const State& state, const Token& token) const;
  /// Section and routine words that can only stand outside statements.
  static bool BeginsDeclaration(Keyword keyword);
  bool IsRoutine(Keyword keyword) const;

  bool modern_;  // the dialect knows today's words
  std::vector<State> stack_;
  std::vector<DeclarationKind> kinds_;  // of the line's words
  Part held_{-1, false, DeclarationKind::kNone};
  std::vector<Part> parts_;  // a heading's name part: its name and its generic parameters
  Token previous_{Token::kSymbol, Keyword::kNone, ';', -1};
};

}  // namespace quillmark
