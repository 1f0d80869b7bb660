#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmark {

/// What is known of a name of conditional compilation.
enum class Known : uint8_t {
  kNo,     ///< not defined
  kYes,    ///< defined
  kMaybe,  ///< defined or undefined under a condition that was not evaluated
};

/// The names defined for conditional compilation ({$DEFINE}, -d, the compiler's own), each
/// with the value a macro gives it, if any. Names are upper-cased ASCII.
class Defines {
 public:
  /// The compiler's own names for its usual target, x86_64-linux, and version 3.2.2.
  static Defines FreePascalTarget();
  /// The names that an installed compiler lists ("fpc -va": "Macro defined: X",
  /// "Macro undefined: X", "Macro X set to 5"), with the features of its system unit, which
  /// it names only as it compiles; nothing when the text lists none.
  static std::optional<Defines> FromCompilerOutput(std::string_view output);

  /// Defines `name`, with `value` when it is a macro's ({$DEFINE X:=5}, -dX:=5).
  void Define(std::string_view name, std::optional<std::string> value = std::nullopt);
  void Undefine(std::string_view name);
  /// What a {$DEFINE} or {$UNDEF} under a condition not evaluated leaves: either.
  void MakeUncertain(std::string_view name);

  Known IsDefined(std::string_view name) const;
  /// The value of a defined macro, if it has one and is certain.
  const std::string* Value(std::string_view name) const;

  /// The names defined for certain, sorted.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    Known known = Known::kNo;
    std::optional<std::string> value;
  };
  static std::string Key(std::string_view name);
  std::unordered_map<std::string, Entry> entries_;
};

/// The name that {$MODE NAME} defines, FPC_OBJFPC for OBJFPC and so on; empty for a mode that
/// defines none (FPC).
std::string_view ModeDefine(std::string_view mode);

/// True for the modes in which "{ }" and "(* *)" comments nest: FPC and OBJFPC.
bool ModeNestsComments(std::string_view mode);

}  // namespace quillmark
