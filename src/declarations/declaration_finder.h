#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "declarations/keywords.h"

namespace quillmark {

/// Finds where names are declared, from the tokens of the source in their order: the
/// program, unit or library name; labels; constants, types, variables, thread variables and
/// resource strings; fields of records, objects and classes; enumeration members; routine
/// headings (forward and implementation headings too) and their parameters; properties;
/// generic type parameters. A light state machine over the tokens, without types: a name is
/// declared where it stands in a declaring place and the token after it confirms it
/// ("a," or "a:" in a variable section, "T =" in a type section, ...).
///
/// A line's words are decided by the end of that line: a word whose deciding token would
/// come on a later line is decided by the place it stands in.
class DeclarationFinder {
 public:
  explicit DeclarationFinder(const KeywordTable& keywords);

  /// Begins the tokens of a new line; its words are numbered from 0.
  void StartLine();
  /// The next word of the line: an identifier (kNone) or a reserved word.
  void Word(Keyword keyword);
  /// A symbol: one byte of punctuation or an operator.
  void Symbol(char symbol);
  /// A number, a string or another constant.
  void Value();
  /// Decides the words still open; Declared then answers for every word of the line.
  void EndLine();

  size_t Words() const { return declared_.size(); }
  bool Declared(size_t word) const { return declared_[word] != 0; }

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
  // A word whose decision waits for a later token, and what it will be if none comes.
  struct Part {
    int32_t word;
    bool likely;
  };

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
  /// Holds the word until the next token decides it.
  void Hold(const Token& token, bool likely);
  /// Decides the held word: declared or not.
  void Decide(bool declared);
  void Declare(int32_t word) {
    if (word >= 0) declared_[static_cast<size_t>(word)] = 1;
  }
  /// Words that end a declaration's tail wherever they stand: they begin something else.
  bool EndsTail(const State& state, const Token& token) const;
  /// Section and routine words that can only stand outside statements.
  static bool BeginsDeclaration(Keyword keyword);
  bool IsRoutine(Keyword keyword) const;

  const KeywordTable& keywords_;
  std::vector<State> stack_;
  std::vector<uint8_t> declared_;  // of the line's words
  Part held_{-1, false};
  std::vector<Part> parts_;  // a heading's name part: its name and its generic parameters
  Token previous_{Token::kSymbol, Keyword::kNone, ';', -1};
};

}  // namespace quillmark
