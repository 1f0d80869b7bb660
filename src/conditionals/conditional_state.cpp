#include "conditionals/conditional_state.h"

#include <utility>

namespace quillmark {
namespace {

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

/// The first word of the text, upper-cased.
std::string FirstWord(std::string_view text) {
  text = Trim(text);
  std::string word;
  for (size_t i = 0; i < text.size() && IsWordChar(text[i]); ++i) word += UpperAscii(text[i]);
  return word;
}

/// The life inside a branch whose own life is `branch`, in a block standing in `outer`.
Life Within(Life outer, Life branch) {
  if (outer == Life::kInactive || branch == Life::kInactive) return Life::kInactive;
  if (outer == Life::kUnsure || branch == Life::kUnsure) return Life::kUnsure;
  return Life::kActive;
}

bool Opens(std::string_view name) {
  return name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT" || name == "IFC";
}
bool Continues(std::string_view name) {
  return name == "ELSE" || name == "ELSEIF" || name == "ELSEC" || name == "ELIFC";
}
bool Closes(std::string_view name) { return name == "ENDIF" || name == "IFEND" || name == "ENDC"; }

}  // namespace

ConditionalState::ConditionalState(Defines defines) : defines_(std::move(defines)) {}

Life ConditionalState::LifeOf(std::string_view name) const {
  if (frames_.empty() || !(Continues(name) || Closes(name))) return now_;
  const Frame& frame = frames_.back();
  if (frame.outer == Life::kInactive || Closes(name)) return frame.outer;
  // An {$ELSEIF} or {$ELSE} is read where no branch before it was: it is evaluated then.
  if (frame.taken == Taken::kNo) return frame.outer;
  if (frame.taken == Taken::kMaybe) return Life::kUnsure;
  return now_;
}

void ConditionalState::Update() {
  now_ = frames_.empty() ? Life::kActive : Within(frames_.back().outer, frames_.back().branch);
}

void ConditionalState::Push(Verdict verdict) {
  const Life outer = now_;
  Frame frame{outer, Life::kInactive, Taken::kYes};
  if (outer != Life::kInactive) {
    if (verdict == Verdict::kNotEvaluated) ++not_evaluated_;
    frame.branch = verdict == Verdict::kTrue    ? Life::kActive
                   : verdict == Verdict::kFalse ? Life::kInactive
                                                : Life::kUnsure;
    frame.taken = verdict == Verdict::kTrue    ? Taken::kYes
                  : verdict == Verdict::kFalse ? Taken::kNo
                                               : Taken::kMaybe;
  }
  frames_.push_back(frame);
  Update();
}

void ConditionalState::Branch(Verdict verdict) {
  if (frames_.empty()) return;
  Frame& frame = frames_.back();
  if (frame.outer == Life::kInactive || frame.taken == Taken::kYes) {
    frame.branch = Life::kInactive;
    frame.taken = Taken::kYes;
  } else if (frame.taken == Taken::kNo) {
    frame.branch = verdict == Verdict::kTrue    ? Life::kActive
                   : verdict == Verdict::kFalse ? Life::kInactive
                                                : Life::kUnsure;
    frame.taken = verdict == Verdict::kTrue    ? Taken::kYes
                  : verdict == Verdict::kFalse ? Taken::kNo
                                               : Taken::kMaybe;
  } else {
    // An earlier branch may have been read: this one is read at most perhaps.
    frame.branch = verdict == Verdict::kFalse ? Life::kInactive : Life::kUnsure;
    if (verdict == Verdict::kTrue) frame.taken = Taken::kYes;
  }
  Update();
}

Verdict ConditionalState::Test(std::string_view name, std::string_view argument) {
  if (name == "IFDEF" || name == "IFNDEF") {
    Known known = defines_.IsDefined(FirstWord(argument));
    if (known == Known::kMaybe) return Verdict::kNotEvaluated;
    return (known == Known::kYes) == (name == "IFDEF") ? Verdict::kTrue : Verdict::kFalse;
  }
  if (name == "IFOPT") {
    std::string_view text = Trim(argument);
    if (text.size() < 2 || (text[1] != '+' && text[1] != '-')) return Verdict::kNotEvaluated;
    Known on = switches_.IsOn(text[0]);
    if (on == Known::kMaybe) return Verdict::kNotEvaluated;
    return (on == Known::kYes) == (text[1] == '+') ? Verdict::kTrue : Verdict::kFalse;
  }
  return EvaluateCondition(argument, defines_, switches_);
}

void ConditionalState::Apply(std::string_view name, std::string_view argument) {
  if (Opens(name)) {
    Push(now_ == Life::kInactive ? Verdict::kFalse : Test(name, argument));
    return;
  }
  if (name == "ELSE" || name == "ELSEC") {
    Branch(Verdict::kTrue);
    return;
  }
  if (name == "ELSEIF" || name == "ELIFC") {
    const bool asked = !frames_.empty() && frames_.back().outer != Life::kInactive &&
                       frames_.back().taken != Taken::kYes;
    Verdict verdict = asked ? EvaluateCondition(argument, defines_, switches_) : Verdict::kFalse;
    if (asked && verdict == Verdict::kNotEvaluated) ++not_evaluated_;
    Branch(verdict);
    return;
  }
  if (Closes(name)) {
    if (!frames_.empty()) frames_.pop_back();
    Update();
    return;
  }
  if (now_ == Life::kInactive) return;
  const bool sure = now_ == Life::kActive;
  if (name == "DEFINE") {
    std::string_view text = Trim(argument);
    size_t end = 0;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    const std::string_view defined = text.substr(0, end);
    if (defined.empty()) return;
    if (!sure) {
      defines_.MakeUncertain(defined);
      return;
    }
    std::string_view rest = Trim(text.substr(end));
    if (macros_ && rest.starts_with(":=")) {
      defines_.Define(defined, std::string(Trim(rest.substr(2))));
    } else {
      defines_.Define(defined);
    }
    return;
  }
  if (name == "UNDEF") {
    const std::string undefined = FirstWord(argument);
    if (undefined.empty()) return;
    if (sure) {
      defines_.Undefine(undefined);
    } else {
      defines_.MakeUncertain(undefined);
    }
    return;
  }
  if (name == "MACRO") {
    const std::string value = FirstWord(argument);
    std::string_view text = Trim(argument);
    macros_ = value == "ON" || text == "+";
    return;
  }
  if (name == "MODE") {
    const std::string mode = FirstWord(argument);
    if (mode.empty()) return;
    if (std::string_view old = ModeDefine(mode_); !old.empty()) {
      if (sure) {
        defines_.Undefine(old);
      } else {
        defines_.MakeUncertain(old);
      }
    }
    if (std::string_view now = ModeDefine(mode); !now.empty()) {
      if (sure) {
        defines_.Define(now);
      } else {
        defines_.MakeUncertain(now);
      }
    }
    if (sure) mode_ = mode;
    // The ANSI strings of Delphi's modes.
    if (mode == "DELPHI" || mode == "DELPHIUNICODE")
      switches_.Set('H', sure ? Known::kYes : Known::kMaybe);
    return;
  }
  switches_.Apply(name, argument, sure);
}

}  // namespace quillmark
