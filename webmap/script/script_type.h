#pragma once
// Declared types of script variables, and the conversion a store into a
// variable of that type applies (Delphi's assignment of a variant).
#include <cstdint>
#include <memory>
#include <string_view>

#include "webmap/script/script_value.h"

namespace pv::script {

enum class TypeKind : std::uint8_t {
  Variant,
  Boolean,
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  Double,
  String,
  Array,
};

struct TypeSpec {
  TypeKind kind = TypeKind::Variant;
  // Arrays: bounds of a static array (dynamic arrays start empty at 0).
  bool dynamic = false;
  std::int64_t low = 0;
  std::int64_t high = -1;
  std::shared_ptr<const TypeSpec> element;
};

using TypeRef = std::shared_ptr<const TypeSpec>;

TypeRef MakeSimpleType(TypeKind kind);
// The type of a predeclared type name (case-insensitive), or null.
TypeRef FindNamedType(std::string_view name);

// The value a freshly declared variable of this type holds.
Value DefaultValue(const TypeSpec& type);
// The value stored into a variable of this type (integers wrap to the type's
// width, as Delphi does without overflow checks; arrays are copied).
Value ConvertForStore(const TypeSpec& type, Value value);

}  // namespace pv::script
