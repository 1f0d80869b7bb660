#include "conditionals/conditional_reading.h"

#include "tokenizer/fast_scan.h"

namespace quillmark {
namespace {

constexpr size_t kDirectiveRoom = 4096;

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

/// The life of what is read on either side: live where one side is.
Life Livelier(Life a, Life b) {
  if (a == Life::kActive || b == Life::kActive) return Life::kActive;
  if (a == Life::kUnsure || b == Life::kUnsure) return Life::kUnsure;
  return Life::kInactive;
}

bool IsConditionalName(std::string_view name) {
  return name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT" ||
         name == "IFEND" || name == "IFC";
}

}  // namespace

DirectiveParts SplitDirective(std::string_view text) {
  size_t at = text.starts_with("(*$") ? 3 : 2;
  DirectiveParts parts;
  while (at < text.size() && IsWordChar(text[at])) parts.name += UpperAscii(text[at++]);
  std::string_view argument = text.substr(at);
  if (argument.ends_with("*)") && text.starts_with("(*")) {
    argument.remove_suffix(2);
  } else if (argument.ends_with("}") && text.starts_with("{")) {
    argument.remove_suffix(1);
  }
  parts.argument = argument;
  return parts;
}

Life ConditionalReading::LifeOfDirective(std::string_view text) const {
  return state_.LifeOf(SplitDirective(text).name);
}

void ConditionalReading::Note(uint32_t begin, uint32_t end, Life life, LineConditions& out) {
  if (begin >= end) return;
  if (life == Life::kActive) {
    live_sure_ = true;
  } else if (life == Life::kUnsure) {
    live_unsure_ = true;
  } else if (!out.inactive.empty() && out.inactive.back().end == begin) {
    out.inactive.back().end = end;
  } else {
    out.inactive.push_back(ByteRange{begin, end});
  }
}

void ConditionalReading::Apply(std::string_view text, Life life, LineConditions& out) {
  const DirectiveParts parts = SplitDirective(text);
  if (life != Life::kInactive && !parts.name.empty() && parts.name[0] == 'I' &&
      !IsConditionalName(parts.name)) {
    out.i_directives.emplace_back(text);
  }
  state_.Apply(parts.name, parts.argument);
}

void ConditionalReading::Skim(std::string_view line) {
  const auto* at = reinterpret_cast<const unsigned char*>(line.data());
  const size_t size = line.size();
  size_t i = lexer_.SkipOpen(at, size);
  while (i < size) {
    const size_t stop = fast_scan::NextLexicalStop(at, i, size);
    if (stop == size) return;
    const unsigned char c = at[stop];
    if (c == '\'') {
      i = lexer_.SkipString(at, stop, size);
    } else if (c == '{') {
      i = lexer_.SkipBrace(at, stop, size);
    } else if (c == '(' && stop + 1 < size && at[stop + 1] == '*') {
      i = lexer_.SkipParen(at, stop, size);
    } else if (c == '/' && stop + 1 < size && at[stop + 1] == '/') {
      return;
    } else {
      i = stop + 1;
    }
  }
}

void ConditionalReading::ReadLine(std::string_view line, LineConditions& out) {
  out.Clear();
  live_sure_ = false;
  live_unsure_ = false;
  const Life start = state_.Now();
  const auto* at = reinterpret_cast<const unsigned char*>(line.data());
  const auto size = static_cast<uint32_t>(line.size());
  uint32_t i = 0;
  if (directive_open_) {
    i = static_cast<uint32_t>(lexer_.SkipOpen(at, size));
    // A directive is short: of one that never ends (a comment left open swallows the rest of
    // the source) no more is kept than its name and a condition take.
    if (directive_text_.size() < kDirectiveRoom) directive_text_.append(line.substr(0, i));
    if (lexer_.State() == TokenizerState::kCode) {
      directive_open_ = false;
      const Life before = state_.Now();
      Apply(directive_text_, before, out);
      Note(0, i, Livelier(Livelier(before, directive_life_), state_.Now()), out);
    } else {
      Note(0, i, directive_life_, out);
      if (directive_text_.size() < kDirectiveRoom) directive_text_ += '\n';
    }
  } else if (lexer_.State() != TokenizerState::kCode) {
    i = static_cast<uint32_t>(lexer_.SkipOpen(at, size));
    Note(0, i, state_.Now(), out);
  }
  while (i < size) {
    const auto stop = static_cast<uint32_t>(fast_scan::NextLexicalStop(at, i, size));
    Note(i, stop, state_.Now(), out);
    if (stop == size) break;
    uint32_t end = stop + 1;
    const unsigned char c = at[stop];
    const bool second_star = c == '(' && stop + 1 < size && at[stop + 1] == '*';
    if (c == '\'') {
      end = static_cast<uint32_t>(lexer_.SkipString(at, stop, size));
    } else if (c == '{' || second_star) {
      const bool directive = c == '{' ? stop + 1 < size && at[stop + 1] == '$'
                                      : stop + 2 < size && at[stop + 2] == '$';
      end = static_cast<uint32_t>(c == '{' ? lexer_.SkipBrace(at, stop, size)
                                           : lexer_.SkipParen(at, stop, size));
      if (directive) {
        const std::string_view text = line.substr(stop, end - stop);
        if (lexer_.State() == TokenizerState::kCode) {
          // The compiler skips a directive where it skips on both sides of it, as an {$ELSE}
          // after a branch it read.
          const Life before = state_.Now();
          const Life read = LifeOfDirective(text);
          Apply(text, before, out);
          Note(stop, end, Livelier(Livelier(before, read), state_.Now()), out);
        } else {
          const Life life = LifeOfDirective(text);
          Note(stop, end, life, out);
          directive_open_ = true;
          directive_text_.assign(text);
          directive_text_ += '\n';
          directive_life_ = life;
        }
        i = end;
        continue;
      }
    } else if (c == '/' && stop + 1 < size && at[stop + 1] == '/') {
      end = size;
    }
    Note(stop, end, state_.Now(), out);
    i = end;
  }
  if (live_sure_) {
    out.life = Life::kActive;
  } else if (live_unsure_) {
    out.life = Life::kUnsure;
  } else if (size > 0) {
    out.life = Life::kInactive;
  } else {
    out.life = start;
  }
  out.unsure = live_unsure_ || (size == 0 && start == Life::kUnsure);
}

}  // namespace quillmark
