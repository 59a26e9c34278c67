#pragma once
// Conversions between value kinds with the rules of Delphi variants. A value
// that cannot be converted raises a ScriptRuntimeError the script may catch.
#include <cstdint>
#include <string>

#include "webmap/script/script_value.h"

namespace pv::script {

std::int64_t ToInt64(const Value& value);  // doubles round half to even
double ToDouble(const Value& value);
std::string ToText(const Value& value);    // numbers with the process-wide separator
bool ToBool(const Value& value);
// A string operand of arithmetic as a number (integer when it reads as one).
Value StringToNumber(const std::string& text);

[[noreturn]] void ThrowConversion(ValueKind from, const char* to);

}  // namespace pv::script
