// Arithmetic routines. Results that are not finite raise, as the FPU would.
#include <cmath>
#include <limits>
#include <numbers>

#include "webmap/script/script_builtin.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

// Registers the numeric routines in a BuiltinTable, each as a lambda that takes the run context
// and a span of arguments. Floating results pass through Checked, which raises EInvalidOp for NaN
// and EOverflow for infinity, so Sqrt(-1) raises instead of returning NaN. Round, Trunc, Ceil and
// Floor produce integers, and the last three convert through TruncChecked, which raises EInvalidOp
// for non-finite values and for magnitudes at or beyond its bound before the cast. Abs, Sqr, Max
// and Min pass their arguments through Number, so integers stay integers and strings are parsed.
Value Checked(double d) {
  if (std::isnan(d)) throw ScriptRuntimeError("Invalid floating point operation", "EInvalidOp");
  if (std::isinf(d)) throw ScriptRuntimeError("Floating point overflow", "EOverflow");
  return Value(d);
}

using Unary = double (*)(double);

void AddUnary(BuiltinTable& t, const char* name, Unary f) {
  t.Add(name, 1, 1, 0, [f](RunContext&, std::span<Value> a) { return Checked(f(ToDouble(a[0]))); });
}

Value Number(const Value& v) {
  if (v.Kind() == ValueKind::Integer || v.Kind() == ValueKind::Double) return v;
  if (v.IsString()) return StringToNumber(v.Str());
  return Value(ToInt64(v));
}

std::int64_t TruncChecked(double d) {
  if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18)
    throw ScriptRuntimeError("Invalid floating point operation", "EInvalidOp");
  return static_cast<std::int64_t>(d);
}

}  // namespace

// Square-and-multiply over the exponent's bits. A negative exponent is negated in unsigned
// arithmetic, so even the most negative int64 has a magnitude, and the product is inverted at the
// end. Example: base 2 and exponent -3 give n = 3, result 2 and then 8, and 1/8 = 0.125.
double IntegerPower(double base, std::int64_t exponent) {
  double result = 1;
  bool invert = exponent < 0;
  std::uint64_t n = invert ? 0 - static_cast<std::uint64_t>(exponent) : static_cast<std::uint64_t>(exponent);
  while (n != 0) {
    if (n & 1u) result *= base;
    base *= base;
    n >>= 1;
  }
  return invert ? 1 / result : result;
}

void AddMathRoutines(BuiltinTable& t) {
  t.Add("Round", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(ToInt64(Value(ToDouble(a[0])))); });
  t.Add("Trunc", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(TruncChecked(ToDouble(a[0]))); });
  t.Add("Ceil", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(TruncChecked(std::ceil(ToDouble(a[0])))); });
  t.Add("Floor", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(TruncChecked(std::floor(ToDouble(a[0])))); });
  AddUnary(t, "Int", [](double d) { return std::trunc(d); });
  AddUnary(t, "Frac", [](double d) { return d - std::trunc(d); });
  AddUnary(t, "Sqrt", [](double d) { return std::sqrt(d); });
  AddUnary(t, "Sin", [](double d) { return std::sin(d); });
  AddUnary(t, "Cos", [](double d) { return std::cos(d); });
  AddUnary(t, "Tan", [](double d) { return std::tan(d); });
  AddUnary(t, "ArcTan", [](double d) { return std::atan(d); });
  AddUnary(t, "Exp", [](double d) { return std::exp(d); });
  // Zero is mapped to NaN, so Ln(0) raises EInvalidOp as a negative argument does, rather than the
  // EOverflow its infinite logarithm would give.
  AddUnary(t, "Ln", [](double d) { return d == 0 ? std::numeric_limits<double>::quiet_NaN() : std::log(d); });
  AddUnary(t, "Log10", [](double d) { return d == 0 ? std::numeric_limits<double>::quiet_NaN() : std::log10(d); });
  t.Add("Pi", 0, 0, 0, [](RunContext&, std::span<Value>) { return Value(std::numbers::pi); });
  t.Add("Abs", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    Value n = Number(a[0]);
    if (n.Kind() == ValueKind::Integer)
      return Value(n.Int() < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(n.Int())) : n.Int());
    return Value(std::fabs(n.Double()));
  });
  t.Add("Sqr", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    Value n = Number(a[0]);
    if (n.Kind() == ValueKind::Integer)
      return Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(n.Int()) * static_cast<std::uint64_t>(n.Int())));
    return Checked(n.Double() * n.Double());
  });
  t.Add("Power", 2, 2, 0, [](RunContext&, std::span<Value> a) { return Checked(std::pow(ToDouble(a[0]), ToDouble(a[1]))); });
  t.Add("IntPower", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    return Checked(IntegerPower(ToDouble(a[0]), ToInt64(a[1])));
  });
  t.Add("Max", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    Value x = Number(a[0]);
    Value y = Number(a[1]);
    // The arguments are compared as doubles, but the Number value is returned with its kind.
    // Max(2, 2.5) gives the double 2.5, and a tie returns the first argument.
    return ToDouble(x) >= ToDouble(y) ? x : y;
  });
  t.Add("Min", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    Value x = Number(a[0]);
    Value y = Number(a[1]);
    return ToDouble(x) <= ToDouble(y) ? x : y;
  });
  // Only the lowest bit is tested; in two's complement -3 has it set, so Odd(-3) is true.
  t.Add("Odd", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value((ToInt64(a[0]) & 1) != 0); });
}

}  // namespace pv::script
