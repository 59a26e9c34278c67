#pragma once
// Parses script text into a Program, resolving every name. The language is a
// Pascal subset: [program X;] then const/var/procedure/function sections
// (nested routines allowed) and the main begin...end. Anything that could reach
// files, processes, the network or the user interface does not exist in it;
// 'uses', 'with', 'goto', type declarations and member access are compile
// errors. Nesting is bounded so that no script can drive the parser or the
// interpreter into deep recursion.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "webmap/script/script_ast.h"
#include "webmap/script/script_builtin.h"

namespace pv::script {

// Variables the host declares before compiling: upper-case name -> global slot.
struct HostVariables {
  std::map<std::string, int, std::less<>> slotByName;
  std::vector<TypeRef>* globalTypes = nullptr;  // host slotByName first; script globals are appended
};

// Throws ScriptCompileError.
std::unique_ptr<Program> ParseProgram(std::string_view source, const HostVariables& hostVariables,
                                      const BuiltinTable& hostRoutines, const ScriptLimits& limits);

}  // namespace pv::script
