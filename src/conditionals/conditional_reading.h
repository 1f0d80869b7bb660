#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/upper_table.h"
#include "conditionals/conditional_state.h"
#include "tokenizer/token.h"
#include "tokenizer/tokenizer.h"

namespace quillmark {

/// Bytes [begin, end) of a line.
struct ByteRange {
  uint32_t begin;
  uint32_t end;
  bool operator==(const ByteRange&) const = default;
};

/// What the reading found of one line once its conditional directives are applied.
struct LineConditions {
  /// The line's life as a whole: kActive when some byte of it is read for sure, else kUnsure
  /// when some byte is live only by a condition not evaluated, else kInactive. An empty line
  /// has the life of where it stands.
  Life life = Life::kActive;
  bool unsure = false;              ///< some byte is live only by a condition not evaluated
  std::vector<ByteRange> inactive;  ///< the bytes the compiler skips, in order
  /// The live directives whose names begin with I, as written: one may include a file.
  std::vector<std::string> i_directives;

  void Clear() {
    life = Life::kActive;
    unsure = false;
    inactive.clear();
    i_directives.clear();
  }
};

/// Reads the lines of a source as Free Pascal's scanner does to find its directives: a "{$" or
/// "(*$" that opens a comment in code, live or skipped, with the token rules of the run (the
/// tokenizer's own ends of strings and comments, comments nesting where the mode nests them,
/// "//" to the line's end), and applies them to the conditional state. The compiler sees the
/// comments and strings of skipped code too, so a "{$ENDIF}" inside a comment there ends
/// nothing.
class ConditionalReading {
 public:
  ConditionalReading(const UpperTable& upper, TokenRules rules, ConditionalState& state)
      : lexer_(upper, rules), state_(state) {}

  /// Reads one line (followed by Tokenizer::kLinePadding readable bytes).
  void ReadLine(std::string_view line, LineConditions& out);
  /// Reads a line that holds no "$", and so no directive, where no directive goes on from the
  /// line before (Settled): only its strings and comments matter to the lines after it.
  void Skim(std::string_view line);
  /// True when no directive goes on over lines from the last line read.
  bool Settled() const { return !directive_open_; }

  ConditionalState& State() { return state_; }

 private:
  /// Notes bytes [begin, end) as of life `life`.
  void Note(uint32_t begin, uint32_t end, Life life, LineConditions& out);
  /// Applies the directive whose text (from "{$" or "(*$" to its end) is `text`.
  void Apply(std::string_view text, Life life, LineConditions& out);
  /// The life of the directive whose text begins at `text` ("{$" or "(*$" and more).
  Life LifeOfDirective(std::string_view text) const;

  Tokenizer lexer_;
  ConditionalState& state_;
  // A directive that goes on over lines: its text so far and its life.
  bool directive_open_ = false;
  std::string directive_text_;
  Life directive_life_ = Life::kActive;
  // Of the line being read.
  bool live_sure_ = false;
  bool live_unsure_ = false;
};

/// Splits a directive's text ("{$NAME argument}" or "(*$NAME argument*)") into its name,
/// upper-cased, and its argument, the closing bracket left out.
struct DirectiveParts {
  std::string name;
  std::string_view argument;
};
DirectiveParts SplitDirective(std::string_view text);

}  // namespace quillmark
