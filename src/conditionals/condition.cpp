/*
 * Evaluates a conditional expression by recursive descent with one token of lookahead. Next reads
 * a token into token_ and word_; Compare, Sum, Product and Factor call one another from the
 * loosest binding to the tightest and compute a Value as they parse. What cannot be determined
 * becomes an unknown Value and parsing goes on, because AND or OR may still be decided by the
 * other side. A syntax error sets failed_ instead, and Evaluate then gives kNotEvaluated whatever
 * was computed.
 */
#include "conditionals/condition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

/// A value of the expression; kUnknown where it needs what the compiler alone knows.
struct Value {
  // Unknown is the default kind, so `return {}` in a function that gives a Value means "cannot
  // tell", not an error.
  enum class Kind : uint8_t { kUnknown, kInt, kBool, kString, kSet } kind = Kind::kUnknown;
  // The integer, or 0 and 1 for a boolean, which lets the two kinds be compared with each other.
  int64_t number = 0;
  std::string text;
  std::vector<int64_t> members;

  static Value Int(int64_t n) { return Value{Kind::kInt, n, {}, {}}; }
  static Value Bool(bool b) { return Value{Kind::kBool, b ? 1 : 0, {}, {}}; }
  static Value Text(std::string s) { return Value{Kind::kString, 0, std::move(s), {}}; }
  bool Known() const { return kind != Kind::kUnknown; }
  /// As a truth: booleans, and numbers as C takes them.
  std::optional<bool> Truth() const {
    // Strings and sets have no truth, so an expression that ends as one is not evaluated.
    if (kind == Kind::kBool || kind == Kind::kInt) return number != 0;
    return std::nullopt;
  }
};

/// A number as Free Pascal writes one: decimal, $hex, &octal or %binary.
std::optional<int64_t> ParseNumber(std::string_view text) {
  // "$1F" gives 1 * 16 + 15 = 31, while "&19" is refused because 9 is no octal digit. A prefix
  // alone is no number.
  int base = 10;
  if (!text.empty() && (text[0] == '$' || text[0] == '&' || text[0] == '%')) {
    base = text[0] == '$' ? 16 : text[0] == '&' ? 8 : 2;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    int digit = IsDigit(c)                                       ? c - '0'
                : (UpperAscii(c) >= 'A' && UpperAscii(c) <= 'F') ? UpperAscii(c) - 'A' + 10
                                                                 : 99;
    if (digit >= base) return std::nullopt;
    // Tested before the multiplication, so that value * base + digit cannot pass INT64_MAX; a
    // number too large is refused.
    if (value > (INT64_MAX - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

class Parser {
 public:
  Parser(std::string_view text, const Defines& defines, const CompilerSwitches& switches)
      : text_(text), defines_(defines), switches_(switches) {
    // Loads the first token. From here on each parsing function starts with its first token in
    // token_ and leaves there the first one it did not use.
    Next();
  }

  Verdict Evaluate() {
    Value value = Compare();
    // Text left over after a complete expression, as in "1 2", makes the whole not evaluated.
    if (failed_ || token_ != Token::kEnd) return Verdict::kNotEvaluated;
    std::optional<bool> truth = value.Truth();
    if (!truth) return Verdict::kNotEvaluated;
    return *truth ? Verdict::kTrue : Verdict::kFalse;
  }

 private:
  enum class Token : uint8_t { kEnd, kWord, kNumber, kString, kSymbol, kBad };

  void Next() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
    word_.clear();
    if (at_ == text_.size()) {
      token_ = Token::kEnd;
      return;
    }
    const char c = text_[at_];
    size_t start = at_;
    if (IsWordStart(c)) {
      while (at_ < text_.size() && IsWordChar(text_[at_])) word_ += UpperAscii(text_[at_++]);
      // Words are stored in upper case, so keywords and macro names are matched without regard to
      // case.
      token_ = Token::kWord;
    } else if (IsDigit(c) || c == '$' || c == '&' || c == '%') {
      // The first character is stepped over apart because a prefix such as "$" is no word
      // character. Letters are taken too, so "12AB" stays one token and ParseNumber refuses it
      // later.
      ++at_;
      while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
      word_ = std::string(text_.substr(start, at_ - start));
      token_ = Token::kNumber;
      // A real number ("1.5") is compared by the compiler as such; it is not followed here.
      if (at_ < text_.size() && text_[at_] == '.' && at_ + 1 < text_.size() &&
          IsDigit(text_[at_ + 1])) {
        token_ = Token::kBad;
      }
    } else if (c == '\'') {
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) {
          // The text ended before the closing quote.
          token_ = Token::kBad;
          return;
        }
        if (text_[at_] == '\'') {
          // A doubled quote inside a string stands for one: 'it''s' gives it's.
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
            word_ += '\'';
            at_ += 2;
            continue;
          }
          ++at_;
          break;
        }
        word_ += text_[at_++];
      }
      token_ = Token::kString;
    } else {
      ++at_;
      word_ = std::string(1, c);
      if (at_ < text_.size()) {
        const char d = text_[at_];
        // Joins "<=", "<>" and ">="; other symbols are one character long.
        if ((c == '<' && (d == '=' || d == '>')) || (c == '>' && d == '=')) word_ += text_[at_++];
      }
      token_ = Token::kSymbol;
    }
  }

  bool IsSymbol(std::string_view symbol) const {
    return token_ == Token::kSymbol && word_ == symbol;
  }
  bool IsWord(std::string_view word) const { return token_ == Token::kWord && word_ == word; }
  // On a mismatch the token stays where it is; the callers return normally and Evaluate sees
  // failed_.
  void Expect(std::string_view symbol) {
    if (!IsSymbol(symbol)) {
      failed_ = true;
      return;
    }
    Next();
  }

  // The loosest level, grouped from the left: "1 < 2 = TRUE" compares the result of 1 < 2 with
  // TRUE and is true.
  Value Compare() {
    Value left = Sum();
    for (;;) {
      // A copy of the operator, because Next overwrites word_ before the right side is read.
      std::string op;
      if (token_ == Token::kSymbol && (word_ == "=" || word_ == "<>" || word_ == "<" ||
                                       word_ == ">" || word_ == "<=" || word_ == ">=")) {
        op = word_;
      } else if (IsWord("IN")) {
        op = "IN";
      } else {
        return left;
      }
      Next();
      Value right = Sum();
      left = Compared(left, op, right);
    }
  }

  static Value Compared(const Value& left, std::string_view op, const Value& right) {
    // One unknown side makes the comparison unknown, whatever the other side is.
    if (!left.Known() || !right.Known()) return {};
    if (op == "IN") {
      if (right.kind != Value::Kind::kSet || left.kind != Value::Kind::kInt) return {};
      // An empty set contains nothing, so IN gives false for it.
      for (int64_t member : right.members) {
        if (member == left.number) return Value::Bool(true);
      }
      return Value::Bool(false);
    }
    int order;
    // Booleans count as 0 and 1 here, so TRUE = 1 holds and TRUE = 2 does not.
    const bool numbers = (left.kind == Value::Kind::kInt || left.kind == Value::Kind::kBool) &&
                         (right.kind == Value::Kind::kInt || right.kind == Value::Kind::kBool);
    if (numbers) {
      order = left.number < right.number ? -1 : left.number > right.number ? 1 : 0;
    } else if (left.kind == Value::Kind::kString && right.kind == Value::Kind::kString) {
      // Strings are compared byte by byte, so upper and lower case differ.
      order = left.text.compare(right.text);
      order = order < 0 ? -1 : order > 0 ? 1 : 0;
    } else {
      return {};
    }
    if (op == "=") return Value::Bool(order == 0);
    if (op == "<>") return Value::Bool(order != 0);
    if (op == "<") return Value::Bool(order < 0);
    if (op == ">") return Value::Bool(order > 0);
    if (op == "<=") return Value::Bool(order <= 0);
    // Only ">=" is left at this point.
    return Value::Bool(order >= 0);
  }

  // OR and XOR bind as tightly as "+", as in Pascal. "A = 1 OR B = 2" therefore groups as (A = (1
  // OR B)) = 2, and comparisons joined by OR need parentheses.
  Value Sum() {
    Value left = Product();
    for (;;) {
      if (IsSymbol("+") || IsSymbol("-")) {
        const bool plus = word_ == "+";
        Next();
        Value right = Product();
        if (left.kind == Value::Kind::kInt && right.kind == Value::Kind::kInt) {
          left = Value::Int(plus ? left.number + right.number : left.number - right.number);
        } else if (plus && left.kind == Value::Kind::kString &&
                   right.kind == Value::Kind::kString) {
          left = Value::Text(left.text + right.text);
        } else {
          // Operands of mixed kinds, or strings under "-", give an unknown value and not a
          // failure.
          left = {};
        }
      } else if (IsWord("OR") || IsWord("XOR")) {
        const bool is_or = word_ == "OR";
        Next();
        Value right = Product();
        left = is_or ? Or(left, right) : Xor(left, right);
      } else {
        return left;
      }
    }
  }

  static Value Or(const Value& left, const Value& right) {
    // Decided by one side alone when that side is true.
    if (left.kind == Value::Kind::kBool && left.number != 0) return Value::Bool(true);
    if (right.kind == Value::Kind::kBool && right.number != 0) return Value::Bool(true);
    // A nonzero integer does not settle the result as TRUE does, because OR of two integers works
    // on their bits: 4 OR 1 gives 5.
    if (!left.Known() || !right.Known()) return {};
    if (left.kind == Value::Kind::kInt && right.kind == Value::Kind::kInt) {
      return Value::Int(left.number | right.number);
    }
    // A boolean with an integer is joined by truth; a string or set on either side leaves the
    // result unknown.
    if (left.Truth() && right.Truth()) return Value::Bool(*left.Truth() || *right.Truth());
    return {};
  }
  static Value And(const Value& left, const Value& right) {
    // FALSE on one side decides even if the other is unknown. With X known to be undefined,
    // "defined(X) and (X > 3)" is false although X > 3 has no value.
    if (left.kind == Value::Kind::kBool && left.number == 0) return Value::Bool(false);
    if (right.kind == Value::Kind::kBool && right.number == 0) return Value::Bool(false);
    if (!left.Known() || !right.Known()) return {};
    if (left.kind == Value::Kind::kInt && right.kind == Value::Kind::kInt) {
      // Bitwise, so 6 AND 1 gives 0, which counts as false although both sides are nonzero.
      return Value::Int(left.number & right.number);
    }
    if (left.Truth() && right.Truth()) return Value::Bool(*left.Truth() && *right.Truth());
    return {};
  }
  static Value Xor(const Value& left, const Value& right) {
    // Unlike AND and OR, no single side can decide XOR, so both must be known.
    if (!left.Known() || !right.Known()) return {};
    if (left.kind == Value::Kind::kInt && right.kind == Value::Kind::kInt) {
      return Value::Int(left.number ^ right.number);
    }
    if (left.Truth() && right.Truth()) return Value::Bool(*left.Truth() != *right.Truth());
    return {};
  }

  Value Product() {
    Value left = Factor();
    for (;;) {
      std::string op;
      if (IsSymbol("*") || IsSymbol("/")) {
        op = word_;
      } else if (IsWord("DIV") || IsWord("MOD") || IsWord("AND") || IsWord("SHL") ||
                 IsWord("SHR")) {
        op = word_;
      } else {
        return left;
      }
      Next();
      Value right = Factor();
      // Taken before the test for integers below, because AND also accepts booleans and can be
      // decided with one side unknown.
      if (op == "AND") {
        left = And(left, right);
        continue;
      }
      if (left.kind != Value::Kind::kInt || right.kind != Value::Kind::kInt) {
        left = {};
        continue;
      }
      const int64_t a = left.number;
      const int64_t b = right.number;
      if (op == "*") {
        left = Value::Int(a * b);
      } else if ((op == "DIV" || op == "MOD") && b != 0) {
        // Division truncates toward zero and the remainder keeps the sign of the dividend: -7 DIV
        // 2 gives -3, -7 MOD 2 gives -1.
        left = Value::Int(op == "DIV" ? a / b : a % b);
      } else if (op == "SHL" && b >= 0 && b < 63) {
        left = Value::Int(a << b);
      } else if (op == "SHR" && b >= 0 && b < 63) {
        left = Value::Int(a >> b);
      } else {
        // Division by zero and shift counts outside 0 to 62 also end here as unknown.
        left = {};  // "/" gives a real number, which is not followed
      }
    }
  }

  /// The name in defined(NAME), with or without parentheses.
  std::string NameArgument() {
    const bool parenthesis = IsSymbol("(");
    if (parenthesis) Next();
    std::string name;
    if (token_ == Token::kWord) {
      name = word_;
      Next();
    } else {
      // The callers still look up the empty name, but failed_ already settles the verdict.
      failed_ = true;
    }
    if (parenthesis) Expect(")");
    return name;
  }

  /// Steps over "(...)" that a function of the symbol table takes.
  void SkipArguments() {
    if (!IsSymbol("(")) {
      failed_ = true;
      return;
    }
    // Nested parentheses are counted so that the matching one ends the skip. The first pass takes
    // the opening one and raises the depth to 1; a parenthesis inside a quoted string is part of a
    // string token and does not count.
    int depth = 0;
    do {
      if (token_ == Token::kEnd || token_ == Token::kBad) {
        failed_ = true;
        return;
      }
      if (IsSymbol("(")) ++depth;
      if (IsSymbol(")")) --depth;
      Next();
    } while (depth > 0);
  }

  /// The value a macro's text gives: a number, TRUE, FALSE, or the text.
  Value MacroValue(std::string name) {
    // The limit on lookups ends a cycle, such as A naming B and B naming A, with an unknown value.
    for (int hops = 0; hops < 16; ++hops) {
      // A macro that is only perhaps defined has no value to rely on either.
      if (defines_.IsDefined(name) != Known::kYes) return {};
      const std::string* value = defines_.Value(name);
      if (value == nullptr) return {};  // defined, but no value to compare
      std::string upper;
      size_t start = 0;
      while (start < value->size() && (*value)[start] == ' ') ++start;
      for (size_t k = start; k < value->size(); ++k) upper += UpperAscii((*value)[k]);
      while (!upper.empty() && upper.back() == ' ') upper.pop_back();
      // Numbers are tried first, so the text "$FF" gives 255.
      if (std::optional<int64_t> number = ParseNumber(upper)) return Value::Int(*number);
      if (upper == "TRUE") return Value::Bool(true);
      if (upper == "FALSE") return Value::Bool(false);
      // A text the compiler compares in its own way is not followed here.
      bool word = !upper.empty() && IsWordStart(upper[0]);
      for (char c : upper) word = word && IsWordChar(c);
      // Texts such as "-1", "1.5" or "A+B", and an empty one, stop here as unknown.
      if (!word) return {};
      name = upper;  // a macro whose value names another
    }
    return {};
  }

  Value Factor() {
    switch (token_) {
      case Token::kNumber: {
        // Parsed before Next replaces word_. A malformed number such as "12AB" is unknown, not a
        // syntax error.
        std::optional<int64_t> number = ParseNumber(word_);
        Next();
        if (!number) return {};
        return Value::Int(*number);
      }
      case Token::kString: {
        Value value = Value::Text(word_);
        Next();
        return value;
      }
      case Token::kWord:
        break;
      case Token::kSymbol:
        if (IsSymbol("(")) {
          Next();
          // Parentheses start again at the loosest level, so comparisons may stand inside them.
          Value value = Compare();
          Expect(")");
          return value;
        }
        if (IsSymbol("[")) {
          Next();
          Value set;
          set.kind = Value::Kind::kSet;
          // Each pass uses up a token or fails: at the end of the text Factor sets failed_, so an
          // unclosed set cannot loop forever.
          while (!IsSymbol("]")) {
            Value member = Sum();
            // Members must be known integers; an unknown one fails the whole expression, since a
            // set has no way to hold it.
            if (failed_ || member.kind != Value::Kind::kInt) {
              failed_ = true;
              return {};
            }
            set.members.push_back(member.number);
            if (IsSymbol(",")) Next();
          }
          Next();
          return set;
        }
        // A sign applies to the next factor alone, so -2 * 3 is (-2) * 3.
        if (IsSymbol("-") || IsSymbol("+")) {
          const bool minus = word_ == "-";
          Next();
          Value value = Factor();
          if (value.kind != Value::Kind::kInt) return {};
          return minus ? Value::Int(-value.number) : value;
        }
        failed_ = true;
        return {};
      // The text ended or a bad token came where an operand was needed.
      default:
        failed_ = true;
        return {};
    }
    // Kept because Next overwrites word_, and the name decides what follows.
    const std::string word = word_;
    Next();
    if (word == "DEFINED" || word == "UNDEFINED") {
      Known known = defines_.IsDefined(NameArgument());
      if (known == Known::kMaybe) return {};
      // The comparison of two truths turns the answer round for UNDEFINED: a name not defined
      // gives false == false, which is true.
      return Value::Bool((known == Known::kYes) == (word == "DEFINED"));
    }
    if (word == "OPTION") {
      std::string letter = NameArgument();
      // Switches are known by one letter here; a longer option name is left unknown.
      if (letter.size() != 1) return {};
      Known on = switches_.IsOn(letter[0]);
      if (on == Known::kMaybe) return {};
      return Value::Bool(on == Known::kYes);
    }
    if (word == "NOT") {
      // NOT takes one factor, so "NOT A = B" means (NOT A) = B.
      Value value = Factor();
      if (value.kind == Value::Kind::kBool) return Value::Bool(value.number == 0);
      // On an integer NOT flips the bits: NOT 0 gives -1.
      if (value.kind == Value::Kind::kInt) return Value::Int(~value.number);
      return {};
    }
    if (word == "TRUE") return Value::Bool(true);
    if (word == "FALSE") return Value::Bool(false);
    if (word == "DECLARED" || word == "SIZEOF" || word == "HIGH" || word == "LOW" ||
        word == "ORD" || word == "ASSIGNED") {
      // Questions for the symbol table.
      SkipArguments();
      return {};
    }
    // Reached after the reserved words above, so a macro with one of their names is not looked up
    // here.
    Value value = MacroValue(word);
    // A name that is no macro may be a constant of the program, perhaps of a unit: "a.b".
    while (!value.Known() && IsSymbol(".")) {
      // Qualified names are stepped over and stay unknown, which keeps the rest of the expression
      // readable.
      Next();
      if (token_ != Token::kWord) {
        failed_ = true;
        return {};
      }
      Next();
    }
    // A call of an unknown function is skipped with its arguments, so the tokens after it still
    // parse.
    if (!value.Known() && IsSymbol("(")) SkipArguments();
    return value;
  }

  std::string_view text_;
  // Held by reference, as is the text through its view; all must outlive the Parser.
  const Defines& defines_;
  const CompilerSwitches& switches_;
  size_t at_ = 0;
  Token token_ = Token::kEnd;
  std::string word_;
  // Once set it is not cleared, so an error deep in the expression reaches Evaluate without being
  // passed back.
  bool failed_ = false;
};

}  // namespace

Verdict EvaluateCondition(std::string_view expression, const Defines& defines,
                          const CompilerSwitches& switches) {
  // The Parser is a temporary for this one evaluation, so no state carries over to the next
  // condition.
  return Parser(expression, defines, switches).Evaluate();
}

}  // namespace quillmark
