/*
 * Converts script values to Int64, Double, text and Boolean, raising an EVariantTypeCastError
 * through ThrowConversion for any kind the target cannot take. Null and arrays fail the numeric
 * and boolean conversions. Parsing and formatting use the platform's process-wide decimal
 * separator.
 */
#include "webmap/script/script_value_conversion.h"

#include <cmath>

#include "webmap/script/script_errors.h"
#include "platform/ascii_text.h"
#include "platform/number_format.h"

namespace pv::script {

void ThrowConversion(ValueKind from, const char* to) {
  throw ScriptRuntimeError(std::string("Could not convert variant of type (") + KindName(from) +
                               ") into type (" + to + ")",
                           "EVariantTypeCastError");
}

// The integer reading is tried first, so long integer text keeps its exact value instead of
// passing through a double. Only text that neither parser accepts raises.
Value StringToNumber(const std::string& text) {
  if (auto i = platform::TryStrToInt64(text)) return Value(*i);
  if (auto d = platform::TryStrToFloat(text, platform::DecimalSeparator())) return Value(*d);
  ThrowConversion(ValueKind::String, "Double");
}

std::int64_t ToInt64(const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Empty: return 0;
    case ValueKind::Boolean: return value.Bool() ? -1 : 0;
    case ValueKind::Integer: return value.Int();
    case ValueKind::Double: {
      double d = value.Double();
      // The bound is 2^63, the smallest double magnitude outside Int64; NaN and the infinities
      // fail as well. Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18)
        throw ScriptRuntimeError("Overflow while converting variant of type (Double) into type (Int64)",
                                 "EVariantOverflowError");
      return platform::RoundHalfEven(d);
    }
    case ValueKind::String: {
      Value number = StringToNumber(value.Str());
      // Integer text returns exactly. Text read as a double goes back through the Double case for
      // its range check and rounding, so "2.5" gives 2.
      return number.Kind() == ValueKind::Integer ? number.Int() : ToInt64(number);
    }
    case ValueKind::Null:
    case ValueKind::Array: break;
  }
  ThrowConversion(value.Kind(), "Int64");
}

double ToDouble(const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Empty: return 0;
    case ValueKind::Boolean: return value.Bool() ? -1 : 0;
    case ValueKind::Integer: return static_cast<double>(value.Int());
    case ValueKind::Double: return value.Double();
    case ValueKind::String:
      // The float reading comes first here, the reverse of StringToNumber, with the integer
      // reading as a fallback.
      if (auto d = platform::TryStrToFloat(value.Str(), platform::DecimalSeparator())) return *d;
      if (auto i = platform::TryStrToInt64(value.Str())) return static_cast<double>(*i);
      break;
    case ValueKind::Null:
    case ValueKind::Array: break;
  }
  ThrowConversion(value.Kind(), "Double");
}

std::string ToText(const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Empty:
    case ValueKind::Null: return {};
    case ValueKind::Boolean: return value.Bool() ? "True" : "False";
    case ValueKind::Integer: return std::to_string(value.Int());
    case ValueKind::Double: return platform::FloatToStr(value.Double(), platform::DecimalSeparator());
    case ValueKind::String: return value.Str();
    case ValueKind::Array: break;
  }
  ThrowConversion(value.Kind(), "String");
}

bool ToBool(const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Empty: return false;
    case ValueKind::Boolean: return value.Bool();
    case ValueKind::Integer: return value.Int() != 0;
    case ValueKind::Double: return value.Double() != 0;
    case ValueKind::String: {
      const std::string& s = value.Str();
      auto equalsIgnoringCase = [&s](const char* word) { return platform::EqualsNoCase(s, word); };
      // "true" and "false" match in any letter case. Other text is read as a number and is true
      // when nonzero; text that is neither raises.
      if (equalsIgnoringCase("true")) return true;
      if (equalsIgnoringCase("false")) return false;
      if (auto d = platform::TryStrToFloat(s, platform::DecimalSeparator())) return *d != 0;
      break;
    }
    case ValueKind::Null:
    case ValueKind::Array: break;
  }
  ThrowConversion(value.Kind(), "Boolean");
}

}  // namespace pv::script
