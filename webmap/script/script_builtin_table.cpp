/*
 * Stores builtins in a map keyed by upper-cased name, with Find and Share both looking up through
 * that key, and assembles the standard table once from its five families.
 */
#include "webmap/script/script_builtin.h"

#include "webmap/script/script_names.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {

void BuiltinTable::Add(std::string name, int minArgs, int maxArgs, std::uint32_t varParams,
                       BuiltinFunction function) {
  auto builtin = std::make_shared<Builtin>();
  builtin->name = name;
  builtin->minArgs = minArgs;
  builtin->maxArgs = maxArgs;
  builtin->varParams = varParams;
  builtin->function = std::move(function);
  // The upper-cased key makes a second Add of the same name in any case replace the first, while
  // name keeps the spelling given.
  byName_[UpperName(name)] = std::move(builtin);
}

// The returned pointer refers to the object the map entry holds.
const Builtin* BuiltinTable::Find(std::string_view name) const { return Share(name).get(); }

std::shared_ptr<const Builtin> BuiltinTable::Share(std::string_view name) const {
  auto it = byName_.find(UpperName(name));
  return it == byName_.end() ? nullptr : it->second;
}

const BuiltinTable& StandardRoutines() {
  // Built once, on the first call; a family added later replaces any same-named routine of an
  // earlier one.
  static const BuiltinTable table = [] {
    BuiltinTable t;
    AddStringRoutines(t);
    AddConversionRoutines(t);
    AddMathRoutines(t);
    AddDateRoutines(t);
    AddMiscRoutines(t);
    return t;
  }();
  return table;
}

std::string ArgText(const Value& value) { return ToText(value); }

const std::string& CheckedString(RunContext& context, const std::string& text) {
  // The length is checked against the context's limit before those bytes are charged, and the same
  // string comes back.
  context.CheckStringSize(text.size());
  context.ChargeBytes(text.size());
  return text;
}

}  // namespace pv::script
