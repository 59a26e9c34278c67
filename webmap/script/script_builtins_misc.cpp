// Counters, random numbers and exceptions.
#include "webmap/script/script_builtin.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {

// Registers the counter, random-number and exception routines. Inc and Dec write the stepped value
// back into a[0] using wrapping unsigned arithmetic. Random draws from the context's generator,
// giving a double in [0, 1) with no argument, or an integer through RandomBelow, which returns 0
// for a range of zero or less. RaiseException throws class Exception, and the two accessors return
// the context's stored exception message and class.
std::int64_t RandomBelow(RunContext& context, std::int64_t range) {
  if (range <= 0) return 0;
  return std::uniform_int_distribution<std::int64_t>(0, range - 1)(context.Random());
}

void AddMiscRoutines(BuiltinTable& t) {
  t.Add("Inc", 1, 2, 1u, [](RunContext&, std::span<Value> a) {
    // The step defaults to 1. In Inc(x, -2) the -2 becomes a huge unsigned value, and the wrapping
    // addition lands on x - 2.
    std::uint64_t step = a.size() > 1 ? static_cast<std::uint64_t>(ToInt64(a[1])) : 1u;
    a[0] = Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(ToInt64(a[0])) + step));
    return Value();
  });
  t.Add("Dec", 1, 2, 1u, [](RunContext&, std::span<Value> a) {
    std::uint64_t step = a.size() > 1 ? static_cast<std::uint64_t>(ToInt64(a[1])) : 1u;
    a[0] = Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(ToInt64(a[0])) - step));
    return Value();
  });
  t.Add("Random", 0, 1, 0, [](RunContext& c, std::span<Value> a) {
    if (a.empty()) return Value(std::uniform_real_distribution<double>(0.0, 1.0)(c.Random()));
    return Value(RandomBelow(c, ToInt64(a[0])));
  });
  t.Add("Randomize", 0, 0, 0, [](RunContext& c, std::span<Value>) {
    c.Random().seed(std::random_device{}());
    return Value();
  });
  t.Add("RaiseException", 1, 1, 0, [](RunContext&, std::span<Value> a) -> Value {
    throw ScriptRuntimeError(ToText(a[0]), "Exception");
  });
  t.Add("ExceptionMessage", 0, 0, 0, [](RunContext& c, std::span<Value>) { return Value(c.exceptionMessage); });
  t.Add("ExceptionClassName", 0, 0, 0, [](RunContext& c, std::span<Value>) { return Value(c.exceptionClass); });
}

}  // namespace pv::script
