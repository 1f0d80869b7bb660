#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmark {

/// What a declaration declares. The names, as the outputs for editors print them:
/// "label", "constant" (also a resource string), "type", "variable" (also a thread variable,
/// an inline variable and an operator's result), "field" (of a record, object or class, a
/// variant's tag too), "enum" (a member of an enumeration), "routine" (a procedure, function,
/// constructor, destructor, operator or process), "parameter" (of a routine or a property),
/// "property", "generic" (a generic type parameter), "program" (also a library) and "unit".
enum class DeclarationKind : uint8_t {
  kNone,  ///< declares nothing: a use of the name
  kLabel,
  kConstant,
  kType,
  kVariable,
  kField,
  kEnumMember,
  kRoutine,
  kParameter,
  kProperty,
  kGenericParameter,
  kProgram,
  kUnit,
  kCount,  ///< the number of kinds, not a kind
};

/// A kind and its name.
struct DeclarationKindRow {
  DeclarationKind kind;
  std::string_view name;
};

/// Every kind, one row each in the order of DeclarationKind.
inline constexpr DeclarationKindRow kDeclarationKinds[] = {
    {DeclarationKind::kNone, ""},
    {DeclarationKind::kLabel, "label"},
    {DeclarationKind::kConstant, "constant"},
    {DeclarationKind::kType, "type"},
    {DeclarationKind::kVariable, "variable"},
    {DeclarationKind::kField, "field"},
    {DeclarationKind::kEnumMember, "enum"},
    {DeclarationKind::kRoutine, "routine"},
    {DeclarationKind::kParameter, "parameter"},
    {DeclarationKind::kProperty, "property"},
    {DeclarationKind::kGenericParameter, "generic"},
    {DeclarationKind::kProgram, "program"},
    {DeclarationKind::kUnit, "unit"},
};

namespace declaration_kinds {
constexpr bool RowsFollowTheKinds() {
  size_t index = 0;
  for (const DeclarationKindRow& row : kDeclarationKinds) {
    if (static_cast<size_t>(row.kind) != index++) return false;
    if (row.name.empty() != (row.kind == DeclarationKind::kNone)) return false;
  }
  return index == static_cast<size_t>(DeclarationKind::kCount);
}
static_assert(RowsFollowTheKinds(), "one row a kind, in order, each named but kNone");
}  // namespace declaration_kinds

/// The name of `kind` ("" for kNone).
constexpr std::string_view KindName(DeclarationKind kind) {
  return kDeclarationKinds[static_cast<size_t>(kind)].name;
}

}  // namespace quillmark
