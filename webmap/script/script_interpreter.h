#pragma once
// Runs a compiled Program over the script's global variables. Every statement,
// loop round and call is charged to the run's step budget; nesting and call
// depth are bounded, so a script can neither hang its thread nor exhaust its stack.
#include <vector>

#include "webmap/script/script_ast.h"
#include "webmap/script/script_run_context.h"

namespace pv::script {

// Throws ScriptRuntimeError for an uncaught script exception, ScriptLimitError
// when a limit is reached.
void RunProgram(const Program& program, std::vector<Value>& globals, RunContext& context);

}  // namespace pv::script
