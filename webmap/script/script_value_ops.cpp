/*
 * Implements the operators on script values. ApplyBinary answers comparisons through CompareValues
 * and ValuesEqual. For the other operators it turns a Null operand into Null and rejects arrays,
 * then hands the rest to Arithmetic or Logical. Both read operands through AsNumber: Empty becomes
 * 0, booleans -1 or 0, and strings go through StringToNumber. Integer results wrap because they
 * are computed on uint64_t, while a double result that is NaN or infinite raises.
 */
#include "webmap/script/script_value_ops.h"

#include <cmath>
#include <cstring>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

[[noreturn]] void InvalidOperation() {
  throw ScriptRuntimeError("Invalid variant operation", "EVariantInvalidOpError");
}

// The operand as an Integer or Double value.
Value AsNumber(const Value& v) {
  switch (v.Kind()) {
    case ValueKind::Empty: return Value(std::int64_t{0});
    case ValueKind::Boolean: return Value(std::int64_t{v.Bool() ? -1 : 0});
    case ValueKind::Integer:
    case ValueKind::Double: return v;
    case ValueKind::String: return StringToNumber(v.Str());
    default: InvalidOperation();
  }
}

double CheckedDouble(double d) {
  if (std::isnan(d)) throw ScriptRuntimeError("Invalid floating point operation", "EInvalidOp");
  if (std::isinf(d)) throw ScriptRuntimeError("Floating point overflow", "EOverflow");
  return d;
}

// Unsigned arithmetic wraps modulo 2^64 without undefined behaviour, and the conversion back gives
// the two's-complement result; for example, INT64_MAX + 1 yields INT64_MIN.
std::int64_t Wrap(std::uint64_t bits) { return static_cast<std::int64_t>(bits); }

Value Arithmetic(BinaryOp op, const Value& a, const Value& b) {
  Value x = AsNumber(a);
  Value y = AsNumber(b);
  if (op == BinaryOp::Divide) {
    double divisor = ToDouble(y);
    double dividend = ToDouble(x);
    // The divisor is tested before dividing. 0/0 raises EInvalidOp and any other x/0 raises
    // EZeroDivide, so division never produces a NaN or an infinity.
    if (divisor == 0) {
      if (dividend == 0) throw ScriptRuntimeError("Invalid floating point operation", "EInvalidOp");
      throw ScriptRuntimeError("Floating point division by zero", "EZeroDivide");
    }
    return Value(CheckedDouble(dividend / divisor));
  }
  if (op == BinaryOp::IntDivide || op == BinaryOp::Modulo) {
    std::int64_t n = ToInt64(x);
    std::int64_t d = ToInt64(y);
    if (d == 0) throw ScriptRuntimeError("Division by zero", "EDivByZero");
    // A divisor of -1 is answered without dividing, because INT64_MIN / -1 overflows in C++.
    // Negating through uint64_t maps INT64_MIN to itself, and n mod -1 is always 0.
    if (d == -1) return Value(op == BinaryOp::IntDivide ? Wrap(0 - static_cast<std::uint64_t>(n)) : std::int64_t{0});
    // Truncates toward zero, and the remainder takes the dividend's sign: -7 div 2 is -3 and -7
    // mod 2 is -1.
    return Value(op == BinaryOp::IntDivide ? n / d : n % d);
  }
  // Only two Integer operands stay integral. If either operand is a Double, including a string
  // that reads as one, the operation runs in doubles.
  if (x.Kind() == ValueKind::Integer && y.Kind() == ValueKind::Integer) {
    std::uint64_t u = static_cast<std::uint64_t>(x.Int());
    std::uint64_t v = static_cast<std::uint64_t>(y.Int());
    switch (op) {
      case BinaryOp::Add: return Value(Wrap(u + v));
      case BinaryOp::Subtract: return Value(Wrap(u - v));
      default: return Value(Wrap(u * v));
    }
  }
  double p = ToDouble(x);
  double q = ToDouble(y);
  switch (op) {
    case BinaryOp::Add: return Value(CheckedDouble(p + q));
    case BinaryOp::Subtract: return Value(CheckedDouble(p - q));
    default: return Value(CheckedDouble(p * q));
  }
}

Value Logical(BinaryOp op, const Value& a, const Value& b) {
  // Empty counts as a boolean only beside a real Boolean, so True and Empty gives False. Two
  // Empties take the bitwise path and give 0.
  bool aBool = a.Kind() == ValueKind::Boolean || a.IsEmpty();
  bool bBool = b.Kind() == ValueKind::Boolean || b.IsEmpty();
  if (aBool && bBool && !(a.IsEmpty() && b.IsEmpty())) {
    bool p = ToBool(a);
    bool q = ToBool(b);
    switch (op) {
      case BinaryOp::And: return Value(p && q);
      case BinaryOp::Or: return Value(p || q);
      default: return Value(p != q);
    }
  }
  std::uint64_t p = static_cast<std::uint64_t>(ToInt64(AsNumber(a)));
  std::uint64_t q = static_cast<std::uint64_t>(ToInt64(AsNumber(b)));
  switch (op) {
    case BinaryOp::And: return Value(Wrap(p & q));
    case BinaryOp::Or: return Value(Wrap(p | q));
    case BinaryOp::Xor: return Value(Wrap(p ^ q));
    // The shift count is masked to 0..63, so shl 65 shifts by 1. shr works on the unsigned bits
    // and fills with zeros, so -1 shr 60 gives 15.
    case BinaryOp::ShiftLeft: return Value(Wrap(p << (q & 63)));
    default: return Value(Wrap(p >> (q & 63)));
  }
}

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

int CompareValues(const Value& a, const Value& b) {
  // Null orders before every other value and compares equal only to Null.
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return 0;
    return a.IsNull() ? -1 : 1;
  }
  if (a.IsArray() || b.IsArray()) InvalidOperation();
  bool aText = a.IsString() || a.IsEmpty();
  bool bText = b.IsString() || b.IsEmpty();
  if (aText && bText) {
    // Beside a string, Empty compares as the empty string, so Empty = '' holds. Strings compare
    // byte by byte, with no case folding.
    const std::string empty;
    const std::string& s = a.IsString() ? a.Str() : empty;
    const std::string& t = b.IsString() ? b.Str() : empty;
    int c = s.compare(t);  // byte order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // False orders before True. A boolean beside a number is read as -1 or 0, so True < 0 holds.
  if (a.Kind() == ValueKind::Boolean && b.Kind() == ValueKind::Boolean)
    return static_cast<int>(a.Bool()) - static_cast<int>(b.Bool());
  Value x = AsNumber(a);
  Value y = AsNumber(b);
  if (x.Kind() == ValueKind::Integer && y.Kind() == ValueKind::Integer)
    return x.Int() < y.Int() ? -1 : (x.Int() > y.Int() ? 1 : 0);
  return Sign(ToDouble(x) - ToDouble(y));
}

bool ValuesEqual(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return CompareValues(a, b) == 0;
}

Value ApplyBinary(BinaryOp op, const Value& a, const Value& b) {
  switch (op) {
    case BinaryOp::Equal: return Value(ValuesEqual(a, b));
    case BinaryOp::NotEqual: return Value(!ValuesEqual(a, b));
    // An ordering test with a Null operand is false in either direction, even though CompareValues
    // orders Null first.
    case BinaryOp::Less: return Value(!a.IsNull() && !b.IsNull() && CompareValues(a, b) < 0);
    case BinaryOp::Greater: return Value(!a.IsNull() && !b.IsNull() && CompareValues(a, b) > 0);
    case BinaryOp::LessEqual: return Value(!a.IsNull() && !b.IsNull() && CompareValues(a, b) <= 0);
    case BinaryOp::GreaterEqual: return Value(!a.IsNull() && !b.IsNull() && CompareValues(a, b) >= 0);
    case BinaryOp::In: InvalidOperation();
    default: break;
  }
  if (a.IsNull() || b.IsNull()) return Value::Null();
  if (a.IsArray() || b.IsArray()) InvalidOperation();
  switch (op) {
    case BinaryOp::Add:
      // Joining needs both operands to be string or Empty, with at least one real string; Empty
      // beside a string returns that string, so Empty + 'ab' gives 'ab'. A number operand sends
      // the pair to Arithmetic, so '1' + 2 gives 3, and two Empties add to 0.
      if ((a.IsString() || a.IsEmpty()) && (b.IsString() || b.IsEmpty()) && (a.IsString() || b.IsString())) {
        if (!a.IsString()) return b;
        if (!b.IsString()) return a;
        std::string joined;
        joined.reserve(a.Str().size() + b.Str().size());
        joined += a.Str();
        joined += b.Str();
        return Value(std::move(joined));
      }
      return Arithmetic(op, a, b);
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
    case BinaryOp::IntDivide:
    case BinaryOp::Modulo: return Arithmetic(op, a, b);
    default: return Logical(op, a, b);
  }
}

Value ApplyUnary(UnaryOp op, const Value& v) {
  if (v.IsNull()) return v;
  if (v.IsArray()) InvalidOperation();
  if (op == UnaryOp::Not) {
    if (v.Kind() == ValueKind::Boolean) return Value(!v.Bool());
    // not is logical only on a Boolean; any other operand is complemented bitwise, so not 0 and
    // not Empty both give -1.
    return Value(Wrap(~static_cast<std::uint64_t>(ToInt64(AsNumber(v)))));
  }
  Value n = AsNumber(v);
  if (op == UnaryOp::Plus) return n;
  // Negating through uint64_t leaves INT64_MIN as INT64_MIN instead of overflowing.
  if (n.Kind() == ValueKind::Integer) return Value(Wrap(0 - static_cast<std::uint64_t>(n.Int())));
  return Value(-n.Double());
}

}  // namespace pv::script
