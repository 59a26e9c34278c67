#pragma once
// A script object: the host declares variables and routines, compiles a text
// once and runs it as often as it likes. Not shared between threads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "webmap/script/script_builtin.h"
#include "webmap/script/script_run_context.h"
#include "webmap/script/script_type.h"
#include "webmap/script/script_value.h"

namespace pv::script {

struct Program;

class Script {
 public:
  static constexpr std::size_t kMaxSourceBytes = 1u << 20;

  explicit Script(const ScriptLimits& limits = {});
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Forgets the compiled program, the declared variables and the routines.
  void Clear();
  // A global variable the script sees under this name (case-insensitive).
  void AddVariable(std::string_view name, TypeKind type, Value initial);
  // A routine the script may call; it replaces a standard routine of the same name.
  void AddFunction(std::string name, int minArgs, int maxArgs, std::uint32_t varParams, BuiltinFunction function);

  // Throws ScriptCompileError; the previous program is gone either way.
  void Compile(std::string_view source);
  bool IsCompiled() const { return program_ != nullptr; }
  // Runs the main block. Throws ScriptRuntimeError or ScriptLimitError.
  void Execute();
  // Runs from now on end with ScriptLimitError soon after the flag is raised;
  // the flag must outlive the object (null: none).
  void SetStopFlag(const std::atomic<bool>* flag) { context_.SetStopFlag(flag); }

  // A declared variable; throws std::out_of_range for an unknown name.
  const Value& Variable(std::string_view name) const;
  void SetVariable(std::string_view name, Value value);
  // The same through the variable's number, for hosts that set many per run.
  std::size_t SlotOf(std::string_view name) const;
  const Value& Variable(std::size_t slot) const { return globals_[slot]; }
  void SetVariable(std::size_t slot, Value value);

 private:

  ScriptLimits limits_;
  RunContext context_;
  BuiltinTable routines_;
  std::vector<std::string> variableNames_;  // upper case, one per host slot
  std::vector<TypeRef> globalTypes_;
  std::vector<Value> globals_;
  std::unique_ptr<Program> program_;
};

}  // namespace pv::script
