#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditionals/compiler_switches.h"
#include "conditionals/condition.h"
#include "conditionals/defines.h"
#include "conditionals/life.h"

namespace quillmark {

/// The conditional compilation of one reading, as Free Pascal's scanner keeps it: the names
/// defined, the switches, and the stack of {$IFDEF} ... {$ENDIF} blocks open, through the
/// main file and every include file it reads.
class ConditionalState {
 public:
  explicit ConditionalState(Defines defines = Defines::FreePascalTarget());

  /// The life of the code here.
  Life Now() const { return now_; }
  /// The life of the directive `name` (upper-cased) itself, read here, before it applies: one
  /// that ends a block, or goes on with one where no branch before it was read, is read where
  /// the block stands.
  Life LifeOf(std::string_view name) const;
  /// Applies directive `name` (upper-cased) with its `argument` (the text after the name).
  void Apply(std::string_view name, std::string_view argument);

  /// The mode the last {$MODE} read in live code named, upper-cased; empty before one.
  const std::string& Mode() const { return mode_; }
  const Defines& Names() const { return defines_; }
  /// How many conditions were not evaluated so far.
  int64_t NotEvaluated() const { return not_evaluated_; }

 private:
  enum class Taken : uint8_t { kNo, kMaybe, kYes };
  struct Frame {
    Life outer;   // the life around the block
    Life branch;  // of the branch being read, on its own
    Taken taken;  // whether an earlier branch was read
  };
  void Push(Verdict verdict);
  void Branch(Verdict verdict);
  void Update();
  Verdict Test(std::string_view name, std::string_view argument);

  Defines defines_;
  CompilerSwitches switches_;
  std::vector<Frame> frames_;
  Life now_ = Life::kActive;
  bool macros_ = false;
  std::string mode_;
  int64_t not_evaluated_ = 0;
};

}  // namespace quillmark
