// Conversions between numbers, booleans and text.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "webmap/script/script_builtin.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_format.h"
#include "platform/ascii_text.h"
#include "platform/number_format.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

// Raises the script-level EConvertError with the offending text quoted, for example "'abc' is not
// a valid integer value".
[[noreturn]] void NotValid(const std::string& text, const char* what) {
  throw ScriptRuntimeError("'" + text + "' is not a valid " + what, "EConvertError");
}

std::string HexText(std::int64_t value, std::int64_t digits) {
  // Values from INT32_MIN to -1 keep only their low 32 bits, so -1 gives FFFFFFFF; lower negatives
  // use all 64 bits and give sixteen digits.
  std::uint64_t bits = (value < 0 && value >= INT32_MIN) ? static_cast<std::uint32_t>(value) : static_cast<std::uint64_t>(value);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // A do-while, so zero still yields the single digit "0".
  do {
    out.insert(out.begin(), kDigits[bits & 15u]);
    bits >>= 4;
  } while (bits != 0);
  // The requested width is clamped to 0..32 and only pads: IntToHex(255, 4) gives "00FF", while
  // IntToHex(4096, 2) keeps all four digits, "1000".
  std::int64_t wanted = std::clamp<std::int64_t>(digits, 0, 32);
  if (static_cast<std::int64_t>(out.size()) < wanted) out.insert(0, static_cast<std::size_t>(wanted) - out.size(), '0');
  return out;
}

Value StrToIntOf(const Value& v, bool wide) {
  std::string text = ToText(v);
  // wide selects the 64-bit parse; otherwise the text goes through the platform int parse and is
  // widened to the script's 64-bit integer.
  if (wide) {
    if (auto i = platform::TryStrToInt64(text)) return Value(*i);
  } else if (auto i = platform::TryStrToInt(text)) {
    return Value(static_cast<std::int64_t>(*i));
  }
  // Reached only when the chosen parse fails.
  NotValid(text, "integer value");
}

std::optional<bool> TextToBool(const std::string& text) {
  // TRUE and FALSE match in any letter case; other text is read as a number with the current
  // decimal separator, any non-zero value meaning true, so "0" gives false and "2" gives true.
  const std::string upper = platform::AsciiUppered(text);
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  if (auto d = platform::TryStrToFloat(text, platform::DecimalSeparator())) return *d != 0;
  return std::nullopt;
}

}  // namespace

std::string IntToHexText(std::int64_t value, std::int64_t digits) { return HexText(value, digits); }

void AddConversionRoutines(BuiltinTable& t) {
  t.Add("IntToStr", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(std::to_string(ToInt64(a[0]))); });
  t.Add("IntToHex", 2, 2, 0, [](RunContext&, std::span<Value> a) { return Value(HexText(ToInt64(a[0]), ToInt64(a[1]))); });
  t.Add("StrToInt", 1, 1, 0, [](RunContext&, std::span<Value> a) { return StrToIntOf(a[0], false); });
  t.Add("StrToInt64", 1, 1, 0, [](RunContext&, std::span<Value> a) { return StrToIntOf(a[0], true); });
  t.Add("StrToIntDef", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    // A 32-bit parse like StrToInt; the default argument is converted only when the text fails.
    auto i = platform::TryStrToInt(ToText(a[0]));
    return i ? Value(static_cast<std::int64_t>(*i)) : Value(ToInt64(a[1]));
  });
  t.Add("StrToInt64Def", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    auto i = platform::TryStrToInt64(ToText(a[0]));
    return i ? Value(*i) : Value(ToInt64(a[1]));
  });
  t.Add("ValidInt", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    return Value(platform::TryStrToInt(ToText(a[0])).has_value());
  });
  t.Add("FloatToStr", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    return Value(platform::FloatToStr(ToDouble(a[0]), platform::DecimalSeparator()));
  });
  t.Add("StrToFloat", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    std::string text = ToText(a[0]);
    if (auto d = platform::TryStrToFloat(text, platform::DecimalSeparator())) return Value(*d);
    NotValid(text, "floating point value");
  });
  t.Add("StrToFloatDef", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    auto d = platform::TryStrToFloat(ToText(a[0]), platform::DecimalSeparator());
    return d ? Value(*d) : Value(ToDouble(a[1]));
  });
  t.Add("ValidFloat", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    return Value(platform::TryStrToFloat(ToText(a[0]), platform::DecimalSeparator()).has_value());
  });
  t.Add("FormatFloat", 2, 2, 0, [](RunContext& c, std::span<Value> a) {
    std::string format = ToText(a[0]);
    // An allowance of four times the format length plus 400 is checked before formatting.
    c.CheckStringSize(format.size() * 4 + 400);
    return Value(platform::FormatFloat(format, ToDouble(a[1])));
  });
  t.Add("VarToStr", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(ToText(a[0])); });
  t.Add("BoolToStr", 1, 2, 0, [](RunContext&, std::span<Value> a) {
    bool b = ToBool(a[0]);
    // Without a true second argument the result is "-1" or "0".
    if (a.size() > 1 && ToBool(a[1])) return Value(b ? "True" : "False");
    return Value(b ? "-1" : "0");
  });
  t.Add("StrToBool", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    std::string text = ToText(a[0]);
    if (auto b = TextToBool(text)) return Value(*b);
    NotValid(text, "boolean value");
  });
  t.Add("Format", 2, 2, 0, [](RunContext& c, std::span<Value> a) {
    std::span<const Value> args;
    // An array argument spreads its items as the format's arguments; any other value becomes the
    // single argument.
    if (a[1].IsArray()) args = a[1].Array().items;
    else args = std::span<const Value>(&a[1], 1);
    return Value(FormatText(c, ToText(a[0]), args, platform::DecimalSeparator()));
  });
  t.Add("VarType", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    // Each value kind maps to a fixed code: Empty 0, Null 1, Boolean 11, Double 5, String 256,
    // Array 0x200C.
    switch (a[0].Kind()) {
      case ValueKind::Empty: return Value(0);
      case ValueKind::Null: return Value(1);
      case ValueKind::Boolean: return Value(11);
      // Integers inside the 32-bit range report 3, wider ones 20.
      case ValueKind::Integer: return Value(a[0].Int() >= INT32_MIN && a[0].Int() <= INT32_MAX ? 3 : 20);
      case ValueKind::Double: return Value(5);
      case ValueKind::String: return Value(256);
      case ValueKind::Array: return Value(0x200C);
    }
    // Reached only if Kind returns a value that no case lists.
    return Value(0);
  });
  t.Add("VarIsNull", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(a[0].IsNull()); });
  t.Add("VarIsEmpty", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(a[0].IsEmpty()); });
}

}  // namespace pv::script
