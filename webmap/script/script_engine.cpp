/*
 * Keeps the host's declarations and the compiled program together. Host variables fill the first
 * slots of globals_ and globalTypes_, and the parser appends the script's own globals after them
 * through the pointer passed in HostVariables. Every declaring call drops the compiled program, so
 * Execute needs a new Compile afterwards. Compile first cuts back to the host slots, so host
 * variables keep their current values across recompiles, while script globals are rebuilt from
 * defaults and declared initial values.
 */
#include "webmap/script/script_engine.h"

#include <stdexcept>

#include "webmap/script/script_ast.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_interpreter.h"
#include "webmap/script/script_names.h"
#include "webmap/script/script_parser.h"

namespace pv::script {

Script::Script(const ScriptLimits& limits) : limits_(limits), context_(limits) {}
Script::~Script() = default;

void Script::Clear() {
  program_.reset();
  routines_ = BuiltinTable();
  variableNames_.clear();
  globalTypes_.clear();
  globals_.clear();
}

void Script::AddVariable(std::string_view name, TypeKind type, Value initial) {
  program_.reset();
  // Cuts off the script globals from an earlier Compile, so the new variable's slot comes right
  // after the host slots.
  globalTypes_.resize(variableNames_.size());
  globals_.resize(variableNames_.size());
  TypeRef typeRef = MakeSimpleType(type);
  globals_.push_back(ConvertForStore(*typeRef, std::move(initial)));
  globalTypes_.push_back(std::move(typeRef));
  variableNames_.push_back(UpperName(name));
}

void Script::AddFunction(std::string name, int minArgs, int maxArgs, std::uint32_t varParams,
                         BuiltinFunction function) {
  program_.reset();
  routines_.Add(std::move(name), minArgs, maxArgs, varParams, std::move(function));
}

void Script::Compile(std::string_view source) {
  program_.reset();
  std::size_t hostCount = variableNames_.size();
  globalTypes_.resize(hostCount);
  globals_.resize(hostCount);
  if (source.size() > kMaxSourceBytes) throw ScriptCompileError("Script text too long", 0, 0);
  HostVariables host;
  for (std::size_t i = 0; i < hostCount; ++i) host.slotByName.emplace(variableNames_[i], static_cast<int>(i));
  host.globalTypes = &globalTypes_;
  std::unique_ptr<Program> program;
  try {
    program = ParseProgram(source, host, routines_, limits_);
  } catch (...) {
    // A failed parse may already have appended types; trimming them keeps globalTypes_ in step
    // with the host slots.
    globalTypes_.resize(hostCount);
    throw;
  }
  for (std::size_t i = hostCount; i < globalTypes_.size(); ++i) globals_.push_back(DefaultValue(*globalTypes_[i]));
  for (const auto& [slot, value] : program->globalInitialValues)
    globals_[static_cast<std::size_t>(slot)] = DeepCopy(value);
  program_ = std::move(program);
}

void Script::Execute() {
  if (!program_) throw ScriptRuntimeError("Script is not compiled");
  context_.BeginRun();
  RunProgram(*program_, globals_, context_);
}

std::size_t Script::SlotOf(std::string_view name) const {
  std::string upper = UpperName(name);
  // Only host-declared names are searched, linearly and in upper case; script globals have no
  // entry here.
  for (std::size_t i = 0; i < variableNames_.size(); ++i)
    if (variableNames_[i] == upper) return i;
  throw std::out_of_range("No script variable " + std::string(name));
}

const Value& Script::Variable(std::string_view name) const { return globals_[SlotOf(name)]; }

void Script::SetVariable(std::string_view name, Value value) { SetVariable(SlotOf(name), std::move(value)); }

void Script::SetVariable(std::size_t slot, Value value) {
  // The value is converted to the slot's declared type, as AddVariable does with the initial
  // value.
  globals_[slot] = ConvertForStore(*globalTypes_[slot], std::move(value));
}

}  // namespace pv::script
