/*
 * Maps declared type names to type specs and gives each kind its starting value and the conversion
 * applied when a value is stored. FindNamedType upper-cases a name and scans a fixed table.
 * DefaultValue builds the zero value, recursing into the elements of static arrays.
 * ConvertForStore coerces an incoming value through the conversion functions and wraps integers to
 * the declared width. Arrays are deep-copied on store, so two variables never share element
 * storage.
 */
#include "webmap/script/script_type.h"

#include <array>
#include <utility>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_names.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

// Several names share one kind: the floating and date/time names become Double, the character and
// string names String, and the pointer-like names Variant. Lookup compares against the upper-cased
// name, so these keys must stay upper-case.
constexpr std::array<std::pair<std::string_view, TypeKind>, 31> kNamedTypes{{
    {"BYTE", TypeKind::UInt8},        {"SHORTINT", TypeKind::Int8},
    {"SMALLINT", TypeKind::Int16},    {"WORD", TypeKind::UInt16},
    {"INTEGER", TypeKind::Int32},     {"LONGINT", TypeKind::Int32},
    {"TCOLOR", TypeKind::Int32},      {"CARDINAL", TypeKind::UInt32},
    {"LONGWORD", TypeKind::UInt32},   {"DWORD", TypeKind::UInt32},
    {"INT64", TypeKind::Int64},       {"BOOLEAN", TypeKind::Boolean},
    {"REAL", TypeKind::Double},       {"SINGLE", TypeKind::Double},
    {"DOUBLE", TypeKind::Double},     {"EXTENDED", TypeKind::Double},
    {"CURRENCY", TypeKind::Double},   {"TDATE", TypeKind::Double},
    {"TTIME", TypeKind::Double},      {"TDATETIME", TypeKind::Double},
    {"CHAR", TypeKind::String},       {"ANSICHAR", TypeKind::String},
    {"WIDECHAR", TypeKind::String},   {"STRING", TypeKind::String},
    {"ANSISTRING", TypeKind::String}, {"WIDESTRING", TypeKind::String},
    {"SHORTSTRING", TypeKind::String}, {"VARIANT", TypeKind::Variant},
    {"OLEVARIANT", TypeKind::Variant}, {"POINTER", TypeKind::Variant},
    {"TDOUBLEPOINT", TypeKind::Variant},
}};

// Keeps the low bits of v for the kind's width and reads them with that kind's signedness. For
// example, 200 as Int8 gives -56, 300 as UInt8 gives 44, and 70000 as Int16 gives 4464. Int64 and
// every non-integer kind pass through unchanged.
std::int64_t WrapInteger(TypeKind kind, std::int64_t v) {
  switch (kind) {
    case TypeKind::Int8: return static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
    case TypeKind::UInt8: return static_cast<std::uint8_t>(v);
    case TypeKind::Int16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    case TypeKind::UInt16: return static_cast<std::uint16_t>(v);
    case TypeKind::Int32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    case TypeKind::UInt32: return static_cast<std::uint32_t>(v);
    default: return v;
  }
}

}  // namespace

TypeRef MakeSimpleType(TypeKind kind) {
  auto type = std::make_shared<TypeSpec>();
  type->kind = kind;
  return type;
}

// Each hit builds a new spec, so two lookups of the same name give distinct pointers.
TypeRef FindNamedType(std::string_view name) {
  std::string upper = UpperName(name);
  for (const auto& [typeName, kind] : kNamedTypes)
    if (typeName == upper) return MakeSimpleType(kind);
  return nullptr;
}

Value DefaultValue(const TypeSpec& type) {
  switch (type.kind) {
    case TypeKind::Variant: return Value();
    case TypeKind::Boolean: return Value(false);
    case TypeKind::Double: return Value(0.0);
    case TypeKind::String: return Value(std::string());
    case TypeKind::Array: {
      auto array = std::make_shared<ArrayData>();
      array->dynamic = type.dynamic;
      // A dynamic array always starts empty at index 0, whatever bounds the spec carries. A static
      // one keeps low and gets high - low + 1 default elements, so low 1 and high 3 give three.
      array->low = type.dynamic ? 0 : type.low;
      array->element = type.element;
      if (!type.dynamic) {
        std::int64_t count = type.high - type.low + 1;
        array->items.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) array->items.push_back(DefaultValue(*type.element));
      }
      return Value(std::move(array));
    }
    default: return Value(std::int64_t{0});
  }
}

Value ConvertForStore(const TypeSpec& type, Value value) {
  switch (type.kind) {
    case TypeKind::Variant: return DeepCopy(value);
    case TypeKind::Boolean: return Value(ToBool(value));
    case TypeKind::Double: return Value(ToDouble(value));
    case TypeKind::String:
      // A string is kept as it is; any other kind goes through ToText, so Empty and Null are
      // stored as the empty string.
      if (value.IsString()) return value;
      return Value(ToText(value));
    case TypeKind::Array:
      if (!value.IsArray()) ThrowConversion(value.Kind(), "Array");
      return DeepCopy(value);
    default: return Value(WrapInteger(type.kind, ToInt64(value)));
  }
}

}  // namespace pv::script
