#include "declarations/declaration_finder.h"

namespace quillmark {
namespace {

// Frames open at once; deeper nesting is no Pascal, and the search starts afresh.
constexpr size_t kMostFrames = 200;

}  // namespace

DeclarationFinder::DeclarationFinder(const KeywordTable& keywords)
    : modern_(keywords.OfDialect().Modern()) {
  // References to the top frame stay valid while frames are pushed.
  stack_.reserve(kMostFrames + 1);
  stack_.push_back(State{Frame::kBlock});
}

void DeclarationFinder::StartLine() { kinds_.clear(); }

void DeclarationFinder::EndLine() {
  // The words still waiting are taken for what their place makes likely.
  Decide(held_.likely);
  for (const Part& part : parts_) {
    if (part.likely) Declare(part.word, part.kind);
  }
  parts_.clear();
  for (State& state : stack_) state.parts_begin = 0;
}

void DeclarationFinder::Process(const Token& token) {
  // A frame that gives the token back has ended or changed, and the frame then on top takes
  // it, until one uses it up. This ends, and no token is dropped: a frame gives a token back
  // only once it has popped itself, reset the search to the outermost block, or moved to a
  // step or frame that uses that token or pops (at most two such moves a frame, in a
  // structure's head); the outermost block, which is never popped, uses every token. So a
  // token takes at most three rounds for each frame open, however many of them it ends.
  for (;;) {
    State& state = stack_.back();
    bool used = false;
    switch (state.frame) {
      case Frame::kBlock:
        used = InBlock(state, token);
        break;
      case Frame::kNames:
        used = InNames(state, token);
        break;
      case Frame::kSkip:
        used = InSkip(token);
        break;
      case Frame::kStatements:
        used = InStatements(state, token);
        break;
      case Frame::kInlineVar:
        used = InInlineVar(state, token);
        break;
      case Frame::kTail:
        used = InTail(state, token);
        break;
      case Frame::kStructHead:
        used = InStructHead(state, token);
        break;
      case Frame::kMembers:
        used = InMembers(state, token);
        break;
      case Frame::kVariants:
        used = InVariants(state, token);
        break;
      case Frame::kHeading:
        used = InHeading(state, token);
        break;
      case Frame::kProperty:
        used = InProperty(state, token);
        break;
      case Frame::kParameters:
        used = InParameters(state, token);
        break;
      case Frame::kGenerics:
        used = InGenerics(state, token);
        break;
      case Frame::kEnum:
        used = InEnum(state, token);
        break;
    }
    if (used) break;
  }
  previous_ = token;
}

// At the limit the new frame is dropped along with the open ones, and only a fresh outermost block
// remains. The caller's reference to its own frame is then dead, so handlers change their state
// before they push and return straight after.
void DeclarationFinder::Push(State state) {
  if (stack_.size() >= kMostFrames) {
    stack_.resize(1);
    stack_[0] = State{Frame::kBlock};
    return;
  }
  stack_.push_back(state);
}

// A tail is what follows a declared name, up to the token that ends the clause. With type_position
// set, its first token may begin a type.
DeclarationFinder::State DeclarationFinder::Tail(bool type_position) const {
  State tail{Frame::kTail};
  tail.type_position = type_position;
  return tail;
}

DeclarationFinder::State DeclarationFinder::Heading(Keyword routine) const {
  State heading{Frame::kHeading};
  if (routine == Keyword::kNone) {
    heading.step = 1;
  } else {
    heading.section = routine;
  }
  heading.parts_begin = static_cast<uint32_t>(parts_.size());
  return heading;
}

void DeclarationFinder::Hold(const Token& token, bool likely, DeclarationKind kind) {
  held_ = Part{token.word, likely, kind};
}

void DeclarationFinder::Decide(bool declared) {
  if (declared) Declare(held_.word, held_.kind);
  held_ = Part{-1, false, DeclarationKind::kNone};
}

bool DeclarationFinder::IsRoutine(Keyword keyword) const {
  return keyword == Keyword::kProcedure || keyword == Keyword::kFunction ||
         keyword == Keyword::kConstructor || keyword == Keyword::kDestructor ||
         keyword == Keyword::kOperator || keyword == Keyword::kProcess;
}

bool DeclarationFinder::BeginsDeclaration(Keyword keyword) {
  switch (keyword) {
    case Keyword::kProgram:
    case Keyword::kUnit:
    case Keyword::kLibrary:
    case Keyword::kUses:
    case Keyword::kExports:
    case Keyword::kLabel:
    case Keyword::kType:
    case Keyword::kResourceString:
    case Keyword::kThreadVar:
    case Keyword::kInterface:
    case Keyword::kImplementation:
    case Keyword::kInitialization:
    case Keyword::kConstructor:
    case Keyword::kDestructor:
    case Keyword::kOperator:
    case Keyword::kProperty:
      return true;
    default:
      return false;
  }
}

namespace {

bool IsName(const auto& token) {
  return token.kind == token.kWord && token.keyword == Keyword::kNone;
}
bool IsWord(const auto& token, Keyword keyword) {
  return token.kind == token.kWord && token.keyword == keyword;
}
bool IsSymbol(const auto& token, char symbol) {
  return token.kind == token.kSymbol && token.symbol == symbol;
}
/// What a name declares in a declaration part's section: a variable, constant or type.
DeclarationKind SectionKind(Keyword section) {
  switch (section) {
    case Keyword::kVar:
    case Keyword::kThreadVar:
      return DeclarationKind::kVariable;
    case Keyword::kType:
      return DeclarationKind::kType;
    default:
      return DeclarationKind::kConstant;
  }
}
/// What a name at a member's start declares: a structure's constants and types in their
/// sections, its fields (class variables too) everywhere else.
DeclarationKind MemberKind(Keyword section) {
  switch (section) {
    case Keyword::kConst:
      return DeclarationKind::kConstant;
    case Keyword::kType:
      return DeclarationKind::kType;
    default:
      return DeclarationKind::kField;
  }
}
/// Words that end a list or a clause left open: they begin a block or a section.
bool EndsList(Keyword keyword) {
  switch (keyword) {
    case Keyword::kBegin:
    case Keyword::kAsm:
    case Keyword::kEnd:
    case Keyword::kFinalization:
    case Keyword::kConst:
    case Keyword::kVar:
    case Keyword::kProcedure:
    case Keyword::kFunction:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool DeclarationFinder::EndsTail(const State& state, const Token& token) const {
  if (token.kind == Token::kSymbol) {
    return token.symbol == ';' || token.symbol == ')' || token.symbol == ']';
  }
  if (token.kind != Token::kWord) return false;
  switch (token.keyword) {
    case Keyword::kConst:
      // "array of const" is a type.
      return !IsWord(previous_, Keyword::kOf);
    case Keyword::kType:
    case Keyword::kProcedure:
    case Keyword::kFunction:
    case Keyword::kInterface:
      // A type alias, a procedural type, an interface type where a type begins.
      return !state.type_position;
    case Keyword::kDo:
    case Keyword::kTo:
    case Keyword::kDownto:
    case Keyword::kIn:
      return state.inline_tail;
    case Keyword::kLabel:
    case Keyword::kVar:
    case Keyword::kThreadVar:
    case Keyword::kResourceString:
    case Keyword::kUses:
    case Keyword::kExports:
    case Keyword::kConstructor:
    case Keyword::kDestructor:
    case Keyword::kOperator:
    case Keyword::kProperty:
    case Keyword::kBegin:
    case Keyword::kAsm:
    case Keyword::kInitialization:
    case Keyword::kFinalization:
    case Keyword::kImplementation:
    case Keyword::kProgram:
    case Keyword::kUnit:
    case Keyword::kLibrary:
    case Keyword::kCase:
    case Keyword::kEnd:
      return true;
    default:
      return false;
  }
}

bool DeclarationFinder::InBlock(State& state, const Token& token) {
  if (state.step == 1) {
    // A name of a section, held until the token after it shows what it is.
    const bool variables = state.section == Keyword::kVar || state.section == Keyword::kThreadVar;
    const bool constants =
        state.section == Keyword::kConst || state.section == Keyword::kResourceString;
    state.step = 0;
    if (variables && IsSymbol(token, ',')) {
      Decide(true);
      return true;
    }
    if ((variables || constants) && IsSymbol(token, ':')) {
      Decide(true);
      Push(Tail(true));
      return true;
    }
    if ((constants || state.section == Keyword::kType) && IsSymbol(token, '=')) {
      Decide(true);
      Push(Tail(state.section == Keyword::kType));
      return true;
    }
    if (state.section == Keyword::kType && IsSymbol(token, '<')) {
      Decide(true);
      state.step = 2;
      Push(State{Frame::kGenerics});
      return true;
    }
    // A directive after a declaration ("cvar;"), or a word before the name ("generic").
    Decide(false);
  } else if (state.step == 2) {
    // After the parameters of a generic type: its definition.
    state.step = 0;
    if (IsSymbol(token, '=')) {
      Push(Tail(true));
      return true;
    }
  }
  if (token.kind != Token::kWord) return true;
  switch (token.keyword) {
    case Keyword::kNone:
      if (state.section == Keyword::kVar || state.section == Keyword::kThreadVar ||
          state.section == Keyword::kConst || state.section == Keyword::kResourceString ||
          state.section == Keyword::kType) {
        Hold(token, true, SectionKind(state.section));
        state.step = 1;
      }
      return true;
    case Keyword::kProgram:
    case Keyword::kUnit:
    case Keyword::kLibrary:
    case Keyword::kLabel: {
      state.section = Keyword::kNone;
      State names{Frame::kNames};
      names.section = token.keyword;
      Push(names);
      return true;
    }
    case Keyword::kUses:
    case Keyword::kExports:
      state.section = Keyword::kNone;
      Push(State{Frame::kSkip});
      return true;
    case Keyword::kConst:
    case Keyword::kResourceString:
    case Keyword::kType:
    case Keyword::kVar:
    case Keyword::kThreadVar:
      state.section = token.keyword;
      return true;
    case Keyword::kBegin:
    case Keyword::kInitialization: {
      state.section = Keyword::kNone;
      State statements{Frame::kStatements};
      statements.depth = 1;
      Push(statements);
      return true;
    }
    case Keyword::kAsm: {
      state.section = Keyword::kNone;
      State statements{Frame::kStatements};
      statements.assembler = true;
      Push(statements);
      return true;
    }
    case Keyword::kInterface:
    case Keyword::kImplementation:
      state.section = Keyword::kNone;
      return true;
    default:
      if (IsRoutine(token.keyword)) {
        state.section = Keyword::kNone;
        Push(Heading(token.keyword));
      }
      return true;
  }
}

bool DeclarationFinder::InNames(State& state, const Token& token) {
  if (state.section == Keyword::kLabel) {
    if (IsName(token)) {
      Declare(token.word, DeclarationKind::kLabel);
      return true;
    }
    if (IsSymbol(token, ';')) {
      Pop();
      return true;
    }
    if (token.kind == Token::kWord) {
      Pop();
      return false;
    }
    return true;
  }
  // The name of a program, unit or library: its parts, then a program's parameters.
  switch (state.step) {
    case 0:
      if (IsName(token)) {
        Declare(token.word, state.section == Keyword::kUnit ? DeclarationKind::kUnit
                                                            : DeclarationKind::kProgram);
        state.step = 1;
        return true;
      }
      break;
    case 1:
      if (IsSymbol(token, '.')) {
        state.step = 0;
        return true;
      }
      if (IsSymbol(token, '(')) {
        state.step = 2;
        state.depth = 1;
        return true;
      }
      break;
    case 2:
      if (token.kind == Token::kWord && token.keyword != Keyword::kNone) break;
      if (IsSymbol(token, '(')) ++state.depth;
      if (IsSymbol(token, ')') && --state.depth == 0) state.step = 3;
      return true;
    default:
      break;
  }
  if (IsSymbol(token, ';')) {
    Pop();
    return true;
  }
  if (token.kind == Token::kWord && token.keyword != Keyword::kNone) {
    Pop();
    return false;
  }
  return true;
}

// Passes over the names of a uses or exports clause, which are declared elsewhere. If the ";" is
// missing, the word that begins the next section ends the clause and is given back.
bool DeclarationFinder::InSkip(const Token& token) {
  if (IsSymbol(token, ';')) {
    Pop();
    return true;
  }
  if (token.kind == Token::kWord && (BeginsDeclaration(token.keyword) || EndsList(token.keyword))) {
    Pop();
    return false;
  }
  return true;
}

bool DeclarationFinder::InStatements(State& state, const Token& token) {
  if (token.kind != Token::kWord) return true;
  if (state.assembler) {
    if (token.keyword == Keyword::kEnd) Pop();
    return true;
  }
  const Keyword keyword = token.keyword;
  // A declaration where a statement should begin: a block was left open (text between
  // conditional directives, say). The search starts afresh at the outermost level.
  bool lost = BeginsDeclaration(keyword) || (IsSymbol(previous_, ';') && IsRoutine(keyword)) ||
              (!modern_ && (keyword == Keyword::kVar || keyword == Keyword::kConst));
  if (lost) {
    Decide(false);
    parts_.clear();
    stack_.resize(1);
    stack_[0] = State{Frame::kBlock};
    return false;
  }
  switch (keyword) {
    case Keyword::kBegin:
    case Keyword::kCase:
    case Keyword::kTry:
      ++state.depth;
      return true;
    case Keyword::kAsm: {
      State statements{Frame::kStatements};
      statements.assembler = true;
      Push(statements);
      return true;
    }
    case Keyword::kEnd:
      if (--state.depth <= 0) Pop();
      return true;
    case Keyword::kVar:
    case Keyword::kConst: {
      // Modern dialects declare variables and constants among the statements.
      State declaration{Frame::kInlineVar};
      declaration.section = keyword;
      Push(declaration);
      return true;
    }
    case Keyword::kProcedure:
    case Keyword::kFunction:
      if (modern_) {
        // An anonymous routine: its parameters are declared.
        Push(Heading(Keyword::kNone));
      }
      return true;
    default:
      return true;
  }
}

bool DeclarationFinder::InInlineVar(State& state, const Token& token) {
  switch (state.step) {
    case 0:
      if (IsName(token)) {
        Hold(token, true,
             state.section == Keyword::kVar ? DeclarationKind::kVariable
                                            : DeclarationKind::kConstant);
        state.step = 1;
        return true;
      }
      break;
    case 1: {
      const bool variable = state.section == Keyword::kVar;
      if (variable && IsSymbol(token, ',')) {
        Decide(true);
        state.step = 0;
        return true;
      }
      if (IsSymbol(token, ':') || (!variable && IsSymbol(token, '='))) {
        Decide(true);
        state.step = 2;
        State tail = Tail(IsSymbol(token, ':'));
        tail.inline_tail = true;
        Push(tail);
        return true;
      }
      Decide(false);
      break;
    }
    default:
      break;
  }
  Pop();
  return false;
}

bool DeclarationFinder::InTail(State& state, const Token& token) {
  if (state.depth == 0 && EndsTail(state, token)) {
    Pop();
    return false;
  }
  const bool type_position = state.type_position;
  state.type_position = false;
  if (token.kind == Token::kSymbol) {
    switch (token.symbol) {
      case '(':
        if (state.depth == 0 && type_position) {
          Push(State{Frame::kEnum});
          return true;
        }
        ++state.depth;
        return true;
      case '[':
        ++state.depth;
        return true;
      case ')':
      case ']':
        --state.depth;
        return true;
      default:
        return true;
    }
  }
  if (token.kind != Token::kWord || state.depth != 0) return true;
  switch (token.keyword) {
    case Keyword::kOf:
    case Keyword::kTo:
    case Keyword::kPacked:
      // "set of", "array of", "reference to", "packed" go on with a type.
      state.type_position = true;
      return true;
    case Keyword::kType:
      state.type_position = type_position;
      return true;
    default:
      break;
  }
  if (!type_position) return true;
  switch (token.keyword) {
    case Keyword::kRecord:
      Push(State{Frame::kMembers});
      return true;
    case Keyword::kObject:
      // "procedure of object" is a method pointer, no object type.
      if (IsWord(previous_, Keyword::kOf)) return true;
      Push(State{Frame::kStructHead});
      return true;
    case Keyword::kClass:
    case Keyword::kInterface:
    case Keyword::kDispInterface:
    case Keyword::kCppClass:
      Push(State{Frame::kStructHead});
      return true;
    case Keyword::kProcedure:
    case Keyword::kFunction: {
      // A procedural type: a heading without a name, whose parameters are declared.
      Push(Heading(Keyword::kNone));
      return true;
    }
    default:
      return true;
  }
}

bool DeclarationFinder::InStructHead(State& state, const Token& token) {
  switch (state.step) {
    case 0:
      // "class of T" is a class reference; "class;" and "class(TBase);" have no body.
      if (IsWord(token, Keyword::kOf) || IsSymbol(token, ';')) {
        Pop();
        return false;
      }
      if (IsSymbol(token, '(')) {
        state.step = 1;
        state.depth = 1;
        return true;
      }
      if (IsName(token)) {
        // "abstract", "sealed", "helper ... for T", or the first field.
        Hold(token, false, DeclarationKind::kField);
        state.step = 2;
        return true;
      }
      if (token.kind == Token::kWord && token.keyword == Keyword::kOther) return true;
      break;
    case 1:
      if (IsSymbol(token, '(')) ++state.depth;
      if (IsSymbol(token, ')') && --state.depth == 0) state.step = 3;
      return true;
    case 2:
      if (IsSymbol(token, ':') || IsSymbol(token, ',')) {
        State members{Frame::kMembers};
        members.step = 1;
        Become(members);
        return false;
      }
      Decide(false);
      state.step = 0;
      return false;
    default:
      if (IsSymbol(token, ';')) {
        Pop();
        return false;
      }
      break;
  }
  Become(State{Frame::kMembers});
  return false;
}

bool DeclarationFinder::InMembers(State& state, const Token& token) {
  switch (state.step) {
    case 1:
      // A name at a member's start: a field, a constant or type of the structure, or a
      // directive ("private", "virtual", "default").
      state.step = 0;
      if (IsSymbol(token, ',')) {
        Decide(true);
        return true;
      }
      if (IsSymbol(token, ':')) {
        Decide(true);
        Push(Tail(true));
        return true;
      }
      if (IsSymbol(token, '=')) {
        Decide(true);
        Push(Tail(state.section == Keyword::kType));
        return true;
      }
      if (IsSymbol(token, '<')) {
        Decide(true);
        state.step = 4;
        Push(State{Frame::kGenerics});
        return true;
      }
      Decide(false);
      break;
    case 2:
    case 3:
      // Parentheses or brackets at a member's start: ancestors, an interface's GUID.
      if (IsSymbol(token, '(') || IsSymbol(token, '[')) ++state.depth;
      if ((IsSymbol(token, ')') || IsSymbol(token, ']')) && --state.depth == 0) state.step = 0;
      return true;
    case 4:
      state.step = 0;
      if (IsSymbol(token, '=')) {
        Push(Tail(true));
        return true;
      }
      break;
    default:
      break;
  }
  if (token.kind == Token::kWord) {
    switch (token.keyword) {
      case Keyword::kNone:
        Hold(token, false, MemberKind(state.section));
        state.step = 1;
        return true;
      case Keyword::kEnd: {
        // A variant's field list ends with the record that holds it.
        bool own_end = state.closer == 0;
        Pop();
        return own_end;
      }
      case Keyword::kProperty:
        Push(State{Frame::kProperty});
        return true;
      case Keyword::kCase:
        Push(State{Frame::kVariants});
        return true;
      case Keyword::kConst:
      case Keyword::kType:
      case Keyword::kVar:
      case Keyword::kThreadVar:
        state.section = token.keyword;
        return true;
      case Keyword::kBegin:
      case Keyword::kAsm:
      case Keyword::kFinalization:
        Pop();
        return false;
      default:
        if (IsRoutine(token.keyword)) {
          Push(Heading(token.keyword));
          return true;
        }
        if (BeginsDeclaration(token.keyword)) {
          Pop();
          return false;
        }
        return true;
    }
  }
  if (IsSymbol(token, ')') && state.closer == ')') {
    Pop();
    return true;
  }
  if (IsSymbol(token, '(')) {
    state.step = 2;
    state.depth = 1;
  } else if (IsSymbol(token, '[')) {
    state.step = 3;
    state.depth = 1;
  }
  return true;
}

bool DeclarationFinder::InVariants(State& state, const Token& token) {
  switch (state.step) {
    case 0:
      if (IsName(token)) {
        Hold(token, true, DeclarationKind::kField);
        state.step = 1;
        return true;
      }
      state.step = 2;
      return false;
    case 1: {
      // "case Tag: T of" names a tag field; "case T of" does not.
      bool tag = IsSymbol(token, ':');
      Decide(tag);
      state.step = 2;
      return tag;
    }
    case 2:
      if (IsWord(token, Keyword::kOf)) {
        state.step = 3;
        return true;
      }
      break;
    default:
      if (IsSymbol(token, '(')) {
        State fields{Frame::kMembers};
        fields.closer = ')';
        Push(fields);
        return true;
      }
      break;
  }
  if (IsWord(token, Keyword::kEnd) || IsSymbol(token, ')') ||
      (token.kind == Token::kWord && BeginsDeclaration(token.keyword))) {
    Pop();
    return false;
  }
  return true;
}

bool DeclarationFinder::InHeading(State& state, const Token& token) {
  const bool is_operator = state.section == Keyword::kOperator;
  switch (state.step) {
    case 0:
      if (IsName(token)) {
        parts_.push_back(Part{token.word, true, DeclarationKind::kRoutine});
        state.step = 1;
        return true;
      }
      // An operator's name is a symbol or a reserved word: "operator + (a, b: T) r: T".
      if (is_operator && !IsSymbol(token, '(') && !IsSymbol(token, ';') &&
          token.kind != Token::kValue) {
        return true;
      }
      state.step = 1;
      return false;
    case 1: {
      if (IsSymbol(token, '.')) {
        // What came before the dot names a class or a unit: "procedure TList.Add".
        parts_.resize(state.parts_begin);
        state.step = 0;
        return true;
      }
      if (IsSymbol(token, '<')) {
        State generics{Frame::kGenerics};
        generics.deferred = true;
        Push(generics);
        return true;
      }
      // The name is complete, with its generic parameters.
      for (size_t i = state.parts_begin; i < parts_.size(); ++i) {
        if (parts_[i].likely) Declare(parts_[i].word, parts_[i].kind);
      }
      parts_.resize(state.parts_begin);
      if (IsSymbol(token, '(')) {
        state.step = 2;
        State parameters{Frame::kParameters};
        parameters.closer = ')';
        Push(parameters);
        return true;
      }
      if (IsSymbol(token, ':')) {
        Become(Tail(true));
        return true;
      }
      if (IsSymbol(token, '=')) {
        // A method resolution clause: "procedure IFoo.Bar = Baz".
        Become(Tail(false));
        return true;
      }
      Pop();
      return false;
    }
    case 2:
      if (IsSymbol(token, ':')) {
        Become(Tail(true));
        return true;
      }
      if (is_operator && IsName(token)) {
        Hold(token, true, DeclarationKind::kVariable);
        state.step = 3;
        return true;
      }
      Pop();
      return false;
    default: {
      // The name of an operator's result.
      bool result = IsSymbol(token, ':');
      Decide(result);
      if (result) {
        Become(Tail(true));
        return true;
      }
      Pop();
      return false;
    }
  }
}

bool DeclarationFinder::InProperty(State& state, const Token& token) {
  if (state.step == 0) {
    state.step = 1;
    if (IsName(token)) {
      Declare(token.word, DeclarationKind::kProperty);
      return true;
    }
  }
  if (IsSymbol(token, '[')) {
    State parameters{Frame::kParameters};
    parameters.closer = ']';
    Push(parameters);
    return true;
  }
  if (IsSymbol(token, ':')) {
    Become(Tail(true));
    return true;
  }
  if (IsSymbol(token, ';') || IsWord(token, Keyword::kEnd)) {
    Pop();
    return false;
  }
  return true;
}

bool DeclarationFinder::InParameters(State& state, const Token& token) {
  if (state.step == 1) {
    // A name at a group's start; "constref", "out" and their kin stand before the names.
    state.step = 0;
    if (IsSymbol(token, ',') || IsSymbol(token, ';')) {
      Decide(true);
      return true;
    }
    if (IsSymbol(token, ':')) {
      Decide(true);
      Push(Tail(true));
      return true;
    }
    if (IsSymbol(token, state.closer)) {
      Decide(true);
      Pop();
      return true;
    }
    Decide(false);
  }
  if (IsName(token)) {
    Hold(token, true, DeclarationKind::kParameter);
    state.step = 1;
    return true;
  }
  if (IsSymbol(token, state.closer)) {
    Pop();
    return true;
  }
  if (token.kind == Token::kWord) {
    if (IsRoutine(token.keyword)) {
      // A procedural parameter: "function F(x: Real): Real".
      Push(Heading(token.keyword));
      return true;
    }
    if (BeginsDeclaration(token.keyword) || token.keyword == Keyword::kBegin ||
        token.keyword == Keyword::kEnd) {
      Pop();
      return false;
    }
  }
  return true;
}

bool DeclarationFinder::InGenerics(State& state, const Token& token) {
  switch (state.step) {
    case 1: {
      bool name = IsSymbol(token, ',') || IsSymbol(token, ';') || IsSymbol(token, '>') ||
                  IsSymbol(token, ':');
      if (name && state.deferred) {
        // The heading decides: a qualifier's parameters are no declarations.
        parts_.push_back(held_);
        held_ = Part{-1, false, DeclarationKind::kNone};
      } else {
        Decide(name);
      }
      state.step = 0;
      if (!name) break;
      if (IsSymbol(token, '>')) Pop();
      if (IsSymbol(token, ':')) {
        state.step = 2;
        state.depth = 0;
      }
      return true;
    }
    case 2:
      // A constraint: names of types, not declared here.
      if (IsSymbol(token, '<')) ++state.depth;
      if (IsSymbol(token, '>')) {
        if (state.depth == 0) {
          Pop();
          return true;
        }
        --state.depth;
      }
      if (IsSymbol(token, ';')) state.step = 0;
      if (token.kind == Token::kWord && BeginsDeclaration(token.keyword)) {
        Pop();
        return false;
      }
      return true;
    default:
      break;
  }
  if (IsName(token)) {
    Hold(token, true, DeclarationKind::kGenericParameter);
    state.step = 1;
    return true;
  }
  if (IsSymbol(token, '>')) {
    Pop();
    return true;
  }
  if (token.kind == Token::kWord &&
      (BeginsDeclaration(token.keyword) || token.keyword == Keyword::kBegin ||
       token.keyword == Keyword::kEnd)) {
    Pop();
    return false;
  }
  return true;
}

bool DeclarationFinder::InEnum(State& state, const Token& token) {
  switch (state.step) {
    case 1:
      if (IsSymbol(token, ',')) {
        Decide(true);
        state.step = 0;
        return true;
      }
      if (IsSymbol(token, ')')) {
        Decide(true);
        Pop();
        return true;
      }
      if (IsSymbol(token, '=')) {
        // A member with its value: "(a = 1, b = 4)".
        Decide(true);
        state.step = 2;
        state.depth = 0;
        return true;
      }
      // No enumeration after all: "(N - 1)..N".
      Decide(false);
      state.step = 2;
      state.depth = 0;
      return false;
    case 2:
      if (token.kind == Token::kWord &&
          (BeginsDeclaration(token.keyword) || EndsList(token.keyword))) {
        Pop();
        return false;
      }
      if (IsSymbol(token, '(') || IsSymbol(token, '[')) ++state.depth;
      if (IsSymbol(token, ']')) --state.depth;
      if (IsSymbol(token, ')')) {
        if (state.depth == 0) {
          Pop();
          return true;
        }
        --state.depth;
      }
      if (IsSymbol(token, ',') && state.depth == 0) state.step = 0;
      return true;
    default:
      break;
  }
  if (IsName(token)) {
    Hold(token, true, DeclarationKind::kEnumMember);
    state.step = 1;
    return true;
  }
  if (IsSymbol(token, ')')) {
    Pop();
    return true;
  }
  state.step = 2;
  state.depth = 0;
  return false;
}

}  // namespace quillmark
