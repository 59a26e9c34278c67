/*
 * Names value kinds for error messages and makes deep copies of values.
 */
#include "webmap/script/script_value.h"

namespace pv::script {

const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Empty: return "Empty";
    case ValueKind::Null: return "Null";
    case ValueKind::Boolean: return "Boolean";
    case ValueKind::Integer: return "Int64";
    case ValueKind::Double: return "Double";
    case ValueKind::String: return "String";
    case ValueKind::Array: return "Array";
  }
  return "Unknown";
}

// Non-array values come back as they are. An array gets a new ArrayData with the same low, dynamic
// flag and element spec, and each of its items is copied recursively, so nested arrays share no
// storage either.
Value DeepCopy(const Value& value) {
  if (!value.IsArray()) return value;
  const ArrayData& source = value.Array();
  auto copy = std::make_shared<ArrayData>();
  copy->low = source.low;
  copy->dynamic = source.dynamic;
  copy->element = source.element;
  copy->items.reserve(source.items.size());
  for (const Value& item : source.items) copy->items.push_back(DeepCopy(item));
  return Value(std::move(copy));
}

}  // namespace pv::script
