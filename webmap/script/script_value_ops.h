#pragma once
// Operators on script values, with Delphi variant semantics: '+' joins two
// strings and otherwise adds numbers (a string operand is read as a number or
// raises), '/' always gives a double, div and mod truncate, and/or/xor/not are
// logical on booleans and bitwise on integers. Integer arithmetic is 64-bit
// and wraps on overflow; Null in arithmetic gives Null.
#include <cstdint>

#include "webmap/script/script_value.h"

namespace pv::script {

enum class BinaryOp : std::uint8_t {
  Add, Subtract, Multiply, Divide, IntDivide, Modulo,
  And, Or, Xor, ShiftLeft, ShiftRight,
  Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
  In,
};

enum class UnaryOp : std::uint8_t { Negate, Plus, Not };

Value ApplyBinary(BinaryOp op, const Value& left, const Value& right);
Value ApplyUnary(UnaryOp op, const Value& operand);
// True when the two values are equal by the '=' operator.
bool ValuesEqual(const Value& left, const Value& right);
// -1, 0 or 1 by the ordering operators.
int CompareValues(const Value& left, const Value& right);

}  // namespace pv::script
