#pragma once

#include <cstdint>

#include "tokenizer/token.h"

namespace quillmark {

/// A Pascal dialect that the VERSION option chooses, with what the run takes from it: made once
/// from the setting (or from Free Pascal's mode directive) and passed on, so that no code asks
/// for a dialect by its number.
class Dialect {
 public:
  static constexpr int kFirst = 1;
  static constexpr int kLast = 5;

  /// True when `number` names a dialect.
  static constexpr bool Known(int number) { return number >= kFirst && number <= kLast; }
  /// Today's Object Pascal (Free Pascal and Delphi), dialect 5.
  static constexpr Dialect ObjectPascal() { return Dialect(5); }

  /// Dialect `number`, which Known takes.
  constexpr explicit Dialect(int number) : number_(number) {}

  /// The number the VERSION option gives it.
  constexpr int Number() const { return number_; }
  /// Its bit in a set of dialects, such as the dialects that reserve a word.
  constexpr uint8_t Bit() const { return static_cast<uint8_t>(1u << (number_ - kFirst)); }
  /// The rules its tokens are read by.
  constexpr TokenRules Rules() const { return Facts().rules; }
  /// Knows today's words: classes, properties, generics, variables and constants declared
  /// among the statements, anonymous routines.
  constexpr bool Modern() const { return Facts().modern; }
  /// An include file's name is tried as Free Pascal tries it (as written, then with ".inc",
  /// ".pp" and ".pas"), not given ".PAS" when it has no extension.
  constexpr bool FreePascalIncludeNames() const { return Facts().free_pascal_include_names; }

  constexpr bool operator==(const Dialect&) const = default;

 private:
  struct DialectFacts {
    TokenRules rules;
    bool modern;
    bool free_pascal_include_names;
  };
  // One row a dialect, from the first on.
  static constexpr DialectFacts kFacts[] = {
      {TokenRules::kClassic, false, false},    {TokenRules::kClassic, false, false},
      {TokenRules::kClassic, false, false},    {TokenRules::kClassic, false, false},
      {TokenRules::kObjectPascal, true, true},
  };
  static_assert(sizeof kFacts / sizeof kFacts[0] == kLast - kFirst + 1);

  constexpr const DialectFacts& Facts() const { return kFacts[number_ - kFirst]; }

  int number_;
};

}  // namespace quillmark
