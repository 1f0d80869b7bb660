#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "conditionals/defines.h"

namespace quillmark {

/// The compiler's switches of one letter that {$IFOPT X+} asks about ({$R+}, {$RANGECHECKS ON},
/// ...), from the compiler's defaults on, with {$PUSH} and {$POP}.
class CompilerSwitches {
 public:
  CompilerSwitches();

  /// Whether switch `letter` (A-Z, either case) is on; kMaybe for a switch this reading does
  /// not follow, or one set under a condition that was not evaluated.
  Known IsOn(char letter) const;
  void Set(char letter, Known on);

  /// Applies a directive that may set switches: "R+", "R-,Q+", "RANGECHECKS ON", "PUSH",
  /// "POP". `name` is upper-cased; `sure` false for one under a condition not evaluated.
  /// False when it is no such directive.
  bool Apply(std::string_view name, std::string_view argument, bool sure);

 private:
  std::array<Known, 26> on_{};
  std::vector<std::array<Known, 26>> pushed_;
};

}  // namespace quillmark
