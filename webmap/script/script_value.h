#pragma once
// The script's value: a variant that holds nothing (Unassigned), Null, a
// boolean, a 64-bit integer, a double, a byte string (Windows-1251 text) or an
// array. Conversions between the kinds follow the rules of Delphi variants
// (script_value_conversion.h).
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace pv::script {

struct TypeSpec;
struct ArrayData;

enum class ValueKind : std::uint8_t { Empty, Null, Boolean, Integer, Double, String, Array };

class Value {
 public:
  struct NullTag {};

  Value() = default;
  Value(NullTag) : data_(NullTag{}) {}
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<std::int64_t>(i)) {}
  Value(std::int64_t i) : data_(i) {}
  Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(double d) : data_(d) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::shared_ptr<ArrayData> a) : data_(std::move(a)) {}

  static Value Null() { return Value(NullTag{}); }

  ValueKind Kind() const { return static_cast<ValueKind>(data_.index()); }
  bool IsEmpty() const { return Kind() == ValueKind::Empty; }
  bool IsNull() const { return Kind() == ValueKind::Null; }
  bool IsString() const { return Kind() == ValueKind::String; }
  bool IsArray() const { return Kind() == ValueKind::Array; }
  bool IsNumeric() const { return Kind() == ValueKind::Integer || Kind() == ValueKind::Double; }

  // Raw access; the kind must match.
  bool Bool() const { return std::get<bool>(data_); }
  std::int64_t Int() const { return std::get<std::int64_t>(data_); }
  double Double() const { return std::get<double>(data_); }
  const std::string& Str() const { return std::get<std::string>(data_); }
  std::string& Str() { return std::get<std::string>(data_); }
  ArrayData& Array() const { return *std::get<std::shared_ptr<ArrayData>>(data_); }
  const std::shared_ptr<ArrayData>& ArrayPtr() const { return std::get<std::shared_ptr<ArrayData>>(data_); }

 private:
  std::variant<std::monostate, NullTag, bool, std::int64_t, double, std::string,
               std::shared_ptr<ArrayData>>
      data_;
};

// Elements of an array value; `low` is the index of the first element.
struct ArrayData {
  std::int64_t low = 0;
  bool dynamic = false;
  std::shared_ptr<const TypeSpec> element;  // conversion applied on element stores
  std::vector<Value> items;
};

// Name of a value's kind in error messages ("String", "Double", ...).
const char* KindName(ValueKind kind);

// A copy that shares no array storage with the original (Pascal arrays are values).
Value DeepCopy(const Value& value);

}  // namespace pv::script
