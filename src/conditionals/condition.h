#pragma once

#include <cstdint>
#include <string_view>

#include "conditionals/compiler_switches.h"
#include "conditionals/defines.h"

namespace quillmark {

/// What a condition of {$IF} or {$ELSEIF} comes to.
enum class Verdict : uint8_t {
  kFalse,
  kTrue,
  kNotEvaluated,  ///< it needs what only the compiler knows (declared(), sizeof(), a program's
                  ///< constant, a name defined under another such condition) or is no
                  ///< expression: both ways stay live
};

/// Evaluates the expression of {$IF expression} as Free Pascal does: defined(NAME) (also
/// without parentheses), undefined(NAME), option(X), numbers, strings, macro values
/// ({$DEFINE X:=5}, FPC_FULLVERSION), TRUE and FALSE, the comparisons, "in" a set, + - * /
/// div mod shl shr, and/or/xor/not, parentheses. "and" and "or" decide as soon as one side
/// does, also when the other is not evaluated.
Verdict EvaluateCondition(std::string_view expression, const Defines& defines,
                          const CompilerSwitches& switches);

}  // namespace quillmark
