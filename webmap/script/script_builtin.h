#pragma once
// Routines the host provides to scripts: the standard library and the
// functions a host registers. A registered routine replaces a standard one of
// the same name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "webmap/script/script_run_context.h"
#include "webmap/script/script_value.h"

namespace pv::script {

using BuiltinFunction = std::function<Value(RunContext&, std::span<Value>)>;

struct Builtin {
  std::string name;  // as declared
  int minArgs = 0;
  int maxArgs = 0;             // -1: any number
  std::uint32_t varParams = 0; // bit i set: argument i is written back to the caller's variable
  BuiltinFunction function;
};

class BuiltinTable {
 public:
  void Add(std::string name, int minArgs, int maxArgs, std::uint32_t varParams, BuiltinFunction function);
  const Builtin* Find(std::string_view name) const;  // case-insensitive
  std::shared_ptr<const Builtin> Share(std::string_view name) const;

 private:
  std::map<std::string, std::shared_ptr<const Builtin>, std::less<>> byName_;
};

// The standard routines, by family.
void AddStringRoutines(BuiltinTable& table);
void AddConversionRoutines(BuiltinTable& table);
void AddMathRoutines(BuiltinTable& table);
void AddDateRoutines(BuiltinTable& table);
void AddMiscRoutines(BuiltinTable& table);
// All of the above.
const BuiltinTable& StandardRoutines();

// Helpers for routine bodies.
std::string ArgText(const Value& value);
const std::string& CheckedString(RunContext& context, const std::string& text);

}  // namespace pv::script

namespace pv::script {
// base raised to a whole power by repeated squaring.
double IntegerPower(double base, std::int64_t exponent);
// Upper-case hexadecimal with at least `digits` digits; negative 32-bit values as 32 bits.
std::string IntToHexText(std::int64_t value, std::int64_t digits);
// A random whole number from 0 to range - 1 (0 for a range below 1).
std::int64_t RandomBelow(RunContext& context, std::int64_t range);
// `target` with `source` inserted before its 1-based position `index` (clamped).
std::string InsertedText(RunContext& context, const std::string& source, std::string target, std::int64_t index);
}  // namespace pv::script
